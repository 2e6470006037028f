# cmake -DHELP2MAN= -DGZIP= -DGIT= -DSOURCE_DIR= -DVERSION= -DPROGRAM= -DINCLUDE= -DOUTPUT=
#   -P WriteManPage.cmake
# Writes OUTPUT.gz with help2man, dated by SOURCE_DATE_EPOCH, or when that is unset by the
# last commit of SOURCE_DIR, so that the page carries the source's date, not the build's.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
zelvaro_source_date_epoch(epoch "${SOURCE_DIR}" "${GIT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
          SOURCE_DATE_EPOCH=${epoch}
          ${HELP2MAN} --no-info --section=1 "--source=Zelvaro ${VERSION}"
          "--name=snap windows into sections of the screen" --version-string=${VERSION}
          --include=${INCLUDE} --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${status}")
endif()
execute_process(COMMAND ${GZIP} -9nf ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed: ${status}")
endif()
