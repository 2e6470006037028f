# zelvaro_source_date_epoch(VAR SOURCE_DIR GIT): SOURCE_DATE_EPOCH when it is set, else the
# time of the last commit of SOURCE_DIR, else 0 (a source without its history), so that
# nothing made from the source carries the time of the build.
function(zelvaro_source_date_epoch var source_dir git)
  if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(${var} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  set(epoch 0)
  if(git)
    execute_process(COMMAND ${git} -C ${source_dir} log -1 --format=%ct
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(epoch ${commit_time})
    endif()
  endif()
  set(${var} ${epoch} PARENT_SCOPE)
endfunction()
