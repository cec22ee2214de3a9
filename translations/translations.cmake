# The interface's languages. Each has translations/dayloom_<language>.ts; dayloom_en.ts holds only
# the English plural forms ("1 event"), every other English text is its source text.
set(DAYLOOM_LANGUAGES de)

# dayloom_add_translations(TARGET): compiles the catalogues into TARGET's resources under /i18n,
# and adds the targets that refresh the .ts files from the sources (update_translations).
function(dayloom_add_translations target)
  set(folder ${PROJECT_SOURCE_DIR}/translations)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.qml)
  set(translated_ts)
  foreach(language IN LISTS DAYLOOM_LANGUAGES)
    list(APPEND translated_ts ${folder}/dayloom_${language}.ts)
  endforeach()
  # Without source lines, so that a change elsewhere in a file leaves the .ts as it is.
  set(options -locations none -no-obsolete)
  qt_add_lupdate(${target} TS_FILES ${translated_ts} SOURCES ${sources}
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src OPTIONS ${options})
  qt_add_lupdate(${target}_plurals TS_FILES ${folder}/dayloom_en.ts SOURCES ${sources}
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src OPTIONS ${options} -pluralonly)
  qt_add_lrelease(${target} TS_FILES ${folder}/dayloom_en.ts ${translated_ts} QM_FILES_OUTPUT_VARIABLE qm_files)
  qt_add_resources(${target} ${target}_translations PREFIX /i18n BASE ${CMAKE_CURRENT_BINARY_DIR} FILES ${qm_files})
endfunction()
