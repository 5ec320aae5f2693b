#!/usr/bin/env bash
# The one list of Debian 12 packages that building, running and testing need,
# and the locale the tests use.
# Sourced by install-deps.sh.
QUORVANTA_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins
  libboost-dev libboost-regex-dev
  libpugixml-dev libminizip-dev zlib1g-dev libarchive-dev libutfcpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev lld
  xvfb xauth openbox x11-utils locales
)
# The locale with a decimal comma that the tests switch to, generated when missing.
QUORVANTA_TEST_LOCALE=de_DE.UTF-8
