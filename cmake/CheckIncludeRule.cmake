# Checks the include rule of core/, app/ and panels/ (written at the top of app/CMakeLists.txt).
# Run as a script:
#   cmake -DSOURCE_DIR=<tree> -DRULE=<folder=allowed,...|...> -P CheckIncludeRule.cmake
# RULE lists, for each folder, the folders (or folder prefixes) its sources may include besides
# itself. Every source (*.h, *.cpp) and form (*.ui) under core/, app/ or panels/ is checked, and
# so is every file of those folders that a checked file includes, whatever its name (a fragment
# such as "View.inc"); app/main.cpp may include anything, any other file must lie in a folder
# the rule names.
#
# An include is resolved as the compiler resolves it, the source root being the one project
# include directory: a quoted name against the including file's folder when that file exists,
# else against the root; a name in angle brackets and a form's promoted-widget header against
# the root. ".." is folded, so "../window/X.h" and "app/common/../window/X.h" are seen for what
# they name. Names that resolve outside app/, panels/ and core/ (the toolkit, generated form
# headers) are not checked. Prints one line per offending include and fails when there is any.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT RULE)
  message(FATAL_ERROR "CheckIncludeRule.cmake needs SOURCE_DIR and RULE")
endif()

string(REPLACE "|" ";" rule_entries "${RULE}")
set(folders "")
foreach(entry IN LISTS rule_entries)
  string(REGEX MATCH "^([^=]+)=(.*)$" matched "${entry}")
  if(NOT matched)
    message(FATAL_ERROR "bad rule entry: ${entry}")
  endif()
  set(folder "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" allowed "${CMAKE_MATCH_2}")
  list(APPEND folders "${folder}")
  set("allowed_${folder}" "${folder}" ${allowed})
endforeach()

# The folder of the rule that holds `relative`, the longest match first; empty when none does.
function(folder_of relative out)
  set(best "")
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    string(FIND "${relative}" "${folder}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best "${folder}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The includes of one file, as "<kind><name>" items: q for a quoted name, a for one in angle
# brackets, f for a form's promoted-widget header (which its generated header, outside the tree,
# includes quoted).
function(includes_of source out)
  set(found "")
  if(source MATCHES "\\.ui$")
    file(READ "${SOURCE_DIR}/${source}" text)
    string(REGEX MATCHALL "<header[^>]*>[^<]+</header>" headers "${text}")
    foreach(header IN LISTS headers)
      string(REGEX REPLACE "^<header[^>]*>[ \t\r\n]*([^< \t\r\n]+).*$" "f\\1" item "${header}")
      list(APPEND found "${item}")
    endforeach()
  else()
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(line MATCHES "include[ \t]*\"([^\"]+)\"")
        list(APPEND found "q${CMAKE_MATCH_1}")
      elseif(line MATCHES "include[ \t]*<([^>]+)>")
        list(APPEND found "a${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The file `name` names from `source`, relative to the root with ".." folded; empty when it lies
# outside the tree.
function(resolve source kind name out)
  get_filename_component(folder "${SOURCE_DIR}/${source}" DIRECTORY)
  set(base "${SOURCE_DIR}")
  if(kind STREQUAL "q" AND EXISTS "${folder}/${name}")
    set(base "${folder}")
  endif()
  cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE absolute)
  cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE relative)
  if(relative MATCHES "^\\.\\.(/|$)")
    set(relative "")
  endif()
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# The sources of the build, then each file of the tree that a read file includes, once, in the
# order they are reached. Offences are printed sorted by file.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/core/*.h" "${SOURCE_DIR}/core/*.cpp"
  "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/app/*.ui"
  "${SOURCE_DIR}/panels/*.h" "${SOURCE_DIR}/panels/*.cpp" "${SOURCE_DIR}/panels/*.ui")
list(SORT sources)
set(offences "")
set(next 0)
list(LENGTH sources count)
while(next LESS count)
  list(GET sources ${next} source)
  math(EXPR next "${next} + 1")
  folder_of("${source}" folder)
  if(folder STREQUAL "" AND NOT source STREQUAL "app/main.cpp")
    list(APPEND offences "${source}: lies in no folder of the include rule")
    continue()
  endif()
  includes_of("${source}" items)
  foreach(item IN LISTS items)
    string(SUBSTRING "${item}" 0 1 kind)
    string(SUBSTRING "${item}" 1 -1 name)
    resolve("${source}" "${kind}" "${name}" included)
    if(NOT included MATCHES "^(app|panels|core)/")
      continue()
    endif()
    if(NOT included IN_LIST sources AND EXISTS "${SOURCE_DIR}/${included}"
       AND NOT IS_DIRECTORY "${SOURCE_DIR}/${included}")
      list(APPEND sources "${included}")
      math(EXPR count "${count} + 1")
    endif()
    if(source STREQUAL "app/main.cpp")
      continue()
    endif()
    set(permitted FALSE)
    foreach(prefix IN LISTS "allowed_${folder}")
      string(FIND "${included}" "${prefix}/" at)
      if(at EQUAL 0)
        set(permitted TRUE)
      endif()
    endforeach()
    if(NOT permitted)
      set(shown "\"${name}\"")
      if(kind STREQUAL "a")
        set(shown "<${name}>")
      endif()
      if(NOT included STREQUAL name)
        string(APPEND shown " (${included})")
      endif()
      list(APPEND offences "${source}: includes ${shown}, which ${folder} may not include")
    endif()
  endforeach()
endwhile()

list(LENGTH offences failures)
if(failures GREATER 0)
  list(SORT offences)
  foreach(offence IN LISTS offences)
    message("${offence}")
  endforeach()
  message(FATAL_ERROR "${failures} include(s) break the include rule")
endif()
message("include rule kept by ${count} files")
