# CORV_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer for every target.
# CORV_FUZZ: libraries get coverage instrumentation too and fuzz targets link libFuzzer's main. Both can be on in
# one tree: the test command builds a single clang tree that runs every test and links every fuzz target.
if(CORV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "CORV_FUZZ needs clang (configure with CXX=clang++ CC=clang)")
endif()
if(CORV_SANITIZE OR CORV_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(CORV_SANITIZE)
  # An undefined-behaviour report fails the test instead of scrolling past in its log.
  add_compile_options(-fno-sanitize-recover=undefined)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Debian's glslang is built without RTTI, so the vptr check cannot see its classes. clang builds keep the
    # check and leave it out only in the files that use glslang.
    add_compile_options(-fno-sanitize=vptr)
  endif()
endif()
if(CORV_FUZZ)
  # Every library is instrumented for coverage; only fuzz targets link the libFuzzer main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Every executable of a sanitized tree (the game, the tools, the test programs, the fuzz targets) links the
# runtime defaults of cmake/SanitizerOptions.cpp, so a plain ctest or a hand-started program runs as the test
# command does. Added once every folder has made its targets.
if(CORV_SANITIZE OR CORV_FUZZ)
  function(corv_sanitizer_options dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerOptions.cpp)
        set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/SanitizerOptions.cpp TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
      corv_sanitizer_options(${sub})
    endforeach()
  endfunction()
  cmake_language(DEFER CALL corv_sanitizer_options ${CMAKE_CURRENT_SOURCE_DIR})
endif()
