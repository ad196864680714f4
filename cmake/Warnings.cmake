# Warnings apply to our own targets only; Qt, QCoro and GoogleTest headers come in as system headers.
function(quorvix_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(QUORVIX_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-sanitize-recover=all
                               -fno-omit-frame-pointer)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
endfunction()
