# Writes OUTPUT, a unit defining zelvaroBuildRevision(): BUILD_NUMBER when it is set, else the
# source revision (git's short commit id, "-dirty" with uncommitted changes), else empty.
# Runs at every build; the file changes only when the text does, so nothing is rebuilt then.
set(revision "${BUILD_NUMBER}")
if(revision STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
                    OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
      set(revision "")
    endif()
  endif()
endif()
string(REPLACE "\\" "\\\\" revision "${revision}")
string(REPLACE "\"" "\\\"" revision "${revision}")
set(text "// Generated at build time by cmake/WriteBuildRevision.cmake.\nnamespace zelvaro {\nconst char* zelvaroBuildRevision() { return \"${revision}\"; }\n}  // namespace zelvaro\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
