# The fcitx add-ons are modules that an unsanitized fcitx loads. A module
# that needs a sanitizer's runtime cannot load there (ThreadSanitizer's
# runtime cannot be loaded after the program started at all), and fcitx5
# then falls back to any copy of the add-on installed on the machine. So in a
# sanitized build the modules, and the libraries they link, are built a
# second time without sanitizers ("twins"), while the input-method process,
# the data manager and the tests keep them.

if(DIVOVAZEDU_ASAN OR DIVOVAZEDU_TSAN)
  set(DIVOVAZEDU_SANITIZED ON)
else()
  set(DIVOVAZEDU_SANITIZED OFF)
endif()

# Adds <target>_unsanitized, built from <target>'s own sources, include
# folders and definitions without sanitizers, linking the twins of the
# libraries <target> links where they exist. Call it where <target> is
# defined, after its libraries' twins.
function(divovazedu_add_unsanitized_twin target)
  if(NOT DIVOVAZEDU_SANITIZED)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(twin ${target}_unsanitized)
  add_library(${twin} STATIC ${sources})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${twin} PROPERTY ${property} ${value})
    endif()
  endforeach()
  foreach(property INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${twin} PROPERTY ${property} ${value})
    endif()
  endforeach()
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    divovazedu_module_libraries(twin_links ${links})
    target_link_libraries(${twin} PUBLIC ${twin_links})
  endif()
  target_compile_options(${twin} PRIVATE -fno-sanitize=all)
endfunction()

# Sets <out> to <libraries>, each replaced by its twin in a sanitized build.
function(divovazedu_module_libraries out)
  set(result)
  foreach(library ${ARGN})
    if(DIVOVAZEDU_SANITIZED AND TARGET ${library}_unsanitized)
      list(APPEND result ${library}_unsanitized)
    else()
      list(APPEND result ${library})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links the module <target> with <libraries> (their twins in a sanitized
# build) and builds and links it without sanitizers.
function(divovazedu_link_module target)
  divovazedu_module_libraries(libraries ${ARGN})
  target_link_libraries(${target} PRIVATE ${libraries})
  if(DIVOVAZEDU_SANITIZED)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    target_link_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()
