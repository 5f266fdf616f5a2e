# The application bundle folder, laid out like the shipped bundle:
#
#   <build>/bundle/Velmora.app/Contents/MacOS/       programs (launcher, VelmoraDunmere, Tarvo70_Original)
#   <build>/bundle/Velmora.app/Contents/Frameworks/  shared libraries (libTarvoSound.so, libTarvoWebView.so)
#   <build>/bundle/Velmora.app/Contents/Resources/   data (packages, archives, images)
#
# Programs and libraries are written straight into it, so every program finds
# its files relative to its own executable, in the build tree as in a copy of
# the folder. The target `bundle` (part of ALL) makes sure it is complete.

set(KX_BUNDLE_ROOT ${PROJECT_BINARY_DIR}/bundle/Velmora.app CACHE INTERNAL "")
set(KX_BUNDLE_MACOS ${KX_BUNDLE_ROOT}/Contents/MacOS CACHE INTERNAL "")
set(KX_BUNDLE_FRAMEWORKS ${KX_BUNDLE_ROOT}/Contents/Frameworks CACHE INTERNAL "")
set(KX_BUNDLE_RESOURCES ${KX_BUNDLE_ROOT}/Contents/Resources CACHE INTERNAL "")
file(MAKE_DIRECTORY ${KX_BUNDLE_MACOS} ${KX_BUNDLE_FRAMEWORKS} ${KX_BUNDLE_RESOURCES})

add_custom_target(bundle ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KX_BUNDLE_MACOS} ${KX_BUNDLE_FRAMEWORKS} ${KX_BUNDLE_RESOURCES}
  COMMENT "Bundle folder: ${KX_BUNDLE_ROOT}")

# A deliverable program: built into Contents/MacOS, finds bundled libraries
# in ../Frameworks.
function(kx_bundle_program target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${KX_BUNDLE_MACOS}
    BUILD_RPATH "\$ORIGIN/../Frameworks"
    INSTALL_RPATH "\$ORIGIN/../Frameworks")
  add_dependencies(bundle ${target})
endfunction()

# A deliverable shared library: built into Contents/Frameworks.
function(kx_bundle_library target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KX_BUNDLE_FRAMEWORKS})
  add_dependencies(bundle ${target})
endfunction()

# Copies files (made at configure or build time) into Contents/Resources.
#   kx_bundle_resources(<target-name> FILES <files...> [DEPENDS <targets...>])
function(kx_bundle_resources name)
  cmake_parse_arguments(R "" "" "FILES;DEPENDS" ${ARGN})
  set(outputs)
  foreach(f ${R_FILES})
    get_filename_component(base ${f} NAME)
    add_custom_command(OUTPUT ${KX_BUNDLE_RESOURCES}/${base}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${KX_BUNDLE_RESOURCES}/${base}
      DEPENDS ${f} ${R_DEPENDS}
      COMMENT "Bundle resource ${base}")
    list(APPEND outputs ${KX_BUNDLE_RESOURCES}/${base})
  endforeach()
  add_custom_target(${name} ALL DEPENDS ${outputs})
  if(R_DEPENDS)
    add_dependencies(${name} ${R_DEPENDS})
  endif()
  add_dependencies(bundle ${name})
endfunction()
