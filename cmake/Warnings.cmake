# Warnings on for our own targets; HRM_WERROR turns them into errors (CI's build uses it).
function(hrm_set_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
        -Woverloaded-virtual -Wformat=2
        $<$<BOOL:${HRM_WERROR}>:-Werror>)
endfunction()

# Sources of a library: every .cpp/.h under its folder, so a new file needs no list edit.
function(hrm_glob_sources out dir)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    set(${out} ${_files} PARENT_SCOPE)
endfunction()
