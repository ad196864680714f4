# Warnings apply to our own targets only; Qt, QCoro and GoogleTest headers come in as system headers.
include(CheckLinkerFlag)
# About seventy test and benchmark programs each link the whole program's static libraries; the LLVM linker
# does that several times faster than the default one, which matters most for the sanitizer build.
check_linker_flag(CXX -fuse-ld=lld QUORVIX_HAVE_LLD)

function(quorvix_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # A unity build includes each source into a generated file, so GCC takes the source for a header and
        # warns that a coroutine's frame holds a type of the file's anonymous namespace; within the source's own
        # unit, which is all that ever sees the frame, that is sound.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    if(QUORVIX_HAVE_LLD)
        target_link_options(${target} PRIVATE -fuse-ld=lld)
    endif()
    if(QUORVIX_SANITIZE)
        # Line tables are all a sanitizer's report needs; full debug information costs an eighth of the
        # compile time of the seventy test programs.
        target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-sanitize-recover=all
                               -fno-omit-frame-pointer -g1)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
endfunction()
