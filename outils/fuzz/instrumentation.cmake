# Included before the libraries when KELVO_FUZZ is on: every library is compiled with the address
# and undefined-behaviour sanitizers, and with clang with the coverage libFuzzer steers by, so that
# a fault inside the code a fuzz target calls is caught where it happens. Any report stops the
# program, so that a run cannot go on past one.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(KELVO_FUZZ_LIBFUZZER ON)
  set(kelvo_sanitizers address,undefined,fuzzer-no-link)
else()
  # Without libFuzzer each target only replays the files it is given.
  set(KELVO_FUZZ_LIBFUZZER OFF)
  set(kelvo_sanitizers address,undefined)
endif()
set(kelvo_options_fuzz
  -fsanitize=${kelvo_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${kelvo_options_fuzz}>")
add_link_options(-fsanitize=address,undefined)
