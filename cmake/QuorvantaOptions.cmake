# Build options shared by every target of the project. Targets link
# quorvanta_options PRIVATE; nothing here is set globally.
# The sanitized and the fuzz builds link with lld where the compiler can: it links a test
# executable in a quarter of the time of the default linker, which links where lld is missing.
if(QUORVANTA_SANITIZE OR QUORVANTA_BUILD_FUZZ)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QUORVANTA_HAVE_LLD)
  set(QUORVANTA_FAST_LINKER $<$<BOOL:${QUORVANTA_HAVE_LLD}>:-fuse-ld=lld>)
endif()

# The warnings alone, for a tool of the build that runs without the sanitizers.
add_library(quorvanta_warnings INTERFACE)
target_compile_options(quorvanta_warnings INTERFACE -Wall -Wextra -Wpedantic)

add_library(quorvanta_options INTERFACE)
target_link_libraries(quorvanta_options INTERFACE quorvanta_warnings)
if(QUORVANTA_SANITIZE)
  target_compile_options(quorvanta_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # Linked at a fixed address, a sanitized executable starts without its hundreds of thousands of
  # load-time relocations (a fifth of the page faults of a start): the test suite starts about
  # 140 of them.
  target_link_options(quorvanta_options INTERFACE -fsanitize=address,undefined -no-pie)
  # ASan's advised optimisation level, and line tables only: a report still names each frame's
  # file and line. Given after the build type's flags, these replace its -O and -g levels; they
  # halve the compile time of -O2 -g and leave less than half the object size for each link.
  # Test and benchmark sources (QUORVANTA_UNOPTIMIZED set on their targets) do little work of
  # their own and compile a quarter faster without optimisation.
  target_compile_options(quorvanta_options INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:QUORVANTA_UNOPTIMIZED>>,-O0,-O1> -g1)
  target_link_options(quorvanta_options INTERFACE ${QUORVANTA_FAST_LINKER})
endif()

# Fails the configure step when the core library links any toolkit module,
# directly or through one of its dependencies.
function(quorvanta_check_core_is_toolkit_free target)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current MATCHES "^Qt[0-9]*::" OR current MATCHES "Qt[56]")
      message(FATAL_ERROR "${target} must not link the toolkit, but it reaches ${current}")
    endif()
    if(TARGET ${current})
      get_target_property(aliased ${current} ALIASED_TARGET)
      if(aliased)
        list(APPEND pending ${aliased})
      endif()
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(libs ${current} ${property})
        if(libs)
          foreach(lib ${libs})
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
            list(APPEND pending ${lib})
          endforeach()
        endif()
      endforeach()
    endif()
  endwhile()
endfunction()
