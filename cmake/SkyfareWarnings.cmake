# High warnings for every target of ours; errors when SKYFARE_WERROR is on (CI).
function(skyfare_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(SKYFARE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
