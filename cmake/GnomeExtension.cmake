# Zelvaro's GNOME Shell extension, in the two forms the shell versions load: legacy imports
# (GNOME 43, 44) and ES modules (45 and later). Both are written from one set of shared
# files at build time into gnome-extension/<form>/zelvaro@zelvaro.dev; the install takes
# the form of the shell it is built for.
#
# Run as a script (cmake -DFORM=legacy|esm -DSOURCE=... -DOUTPUT=... -P this file) it writes
# one form.
if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE ${OUTPUT})
  file(MAKE_DIRECTORY ${OUTPUT})
  file(COPY ${SOURCE}/${FORM}/metadata.json ${SOURCE}/${FORM}/extension.js DESTINATION ${OUTPUT})
  file(GLOB shared ${SOURCE}/shared/*.js)
  foreach(unit ${shared})
    get_filename_component(name ${unit} NAME)
    file(READ ${unit} text)
    # A shared file is a plain script whose one export is zelvaroExports: as is for the
    # legacy imports, with a default export for a module.
    if(FORM STREQUAL "esm")
      string(APPEND text "\nexport default zelvaroExports;\n")
    endif()
    file(WRITE ${OUTPUT}/${name} "${text}")
  endforeach()
  return()
endif()

set(ZELVARO_EXTENSION_UUID "zelvaro@zelvaro.dev")
set(zelvaro_extension_source ${PROJECT_SOURCE_DIR}/src/platform/gnome/extension)
set(ZELVARO_EXTENSION_BUILD_DIR ${PROJECT_BINARY_DIR}/gnome-extension)

# The shell version decides the form installed; without a shell here, the current form.
execute_process(COMMAND gnome-shell --version OUTPUT_VARIABLE zelvaro_shell_version
  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
set(zelvaro_default_form esm)
if(zelvaro_shell_version MATCHES "GNOME Shell ([0-9]+)" AND CMAKE_MATCH_1 LESS 45)
  set(zelvaro_default_form legacy)
endif()
set(ZELVARO_GNOME_EXTENSION_FORM ${zelvaro_default_form} CACHE STRING
  "Form of the GNOME Shell extension installed: legacy (GNOME 43, 44) or esm (45 and later)")
set_property(CACHE ZELVARO_GNOME_EXTENSION_FORM PROPERTY STRINGS legacy esm)

file(GLOB zelvaro_extension_inputs CONFIGURE_DEPENDS ${zelvaro_extension_source}/*/*)
set(zelvaro_extension_outputs)
foreach(form legacy esm)
  set(out ${ZELVARO_EXTENSION_BUILD_DIR}/${form}/${ZELVARO_EXTENSION_UUID})
  add_custom_command(OUTPUT ${out}/metadata.json
    COMMAND ${CMAKE_COMMAND} -DFORM=${form} -DSOURCE=${zelvaro_extension_source} -DOUTPUT=${out}
            -P ${PROJECT_SOURCE_DIR}/cmake/GnomeExtension.cmake
    DEPENDS ${zelvaro_extension_inputs} ${PROJECT_SOURCE_DIR}/cmake/GnomeExtension.cmake
    COMMENT "Writing the GNOME Shell extension (${form})" VERBATIM)
  list(APPEND zelvaro_extension_outputs ${out}/metadata.json)
endforeach()
add_custom_target(zelvaro_gnome_extension ALL DEPENDS ${zelvaro_extension_outputs})

install(DIRECTORY
  ${ZELVARO_EXTENSION_BUILD_DIR}/${ZELVARO_GNOME_EXTENSION_FORM}/${ZELVARO_EXTENSION_UUID}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions)
