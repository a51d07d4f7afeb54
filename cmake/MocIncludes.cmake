# moc reads every header that a header it scans includes, the standard
# library's and the compiler's too, though only the project's and Qt's
# headers change what it writes (Qt's tell it which classes are QObjects,
# whose pointers a property registers). Searching and reading the
# compiler's headers was two thirds of each moc run, so the targets' moc
# runs through a wrapper that leaves the compiler's own include folders out
# of its search path; what moc writes is the same.
get_target_property(SQLQRX_REAL_MOC Qt6::moc LOCATION)
set(SQLQRX_DROPPED_INCLUDES "")
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    list(APPEND SQLQRX_DROPPED_INCLUDES "'-I${dir}'")
endforeach()
if(NOT SQLQRX_REAL_MOC OR NOT SQLQRX_DROPPED_INCLUDES)
    return()
endif()
list(JOIN SQLQRX_DROPPED_INCLUDES "|" SQLQRX_DROPPED_INCLUDES)
set(sqlqrx_moc_wrapper "${PROJECT_BINARY_DIR}/moc-without-compiler-headers")
configure_file("${CMAKE_CURRENT_LIST_DIR}/moc-without-compiler-headers.in" "${sqlqrx_moc_wrapper}" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

# Every target of the folder and the folders below it that runs moc.
function(sqlqrx_moc_through_wrapper dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE "${sqlqrx_moc_wrapper}")
        endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        sqlqrx_moc_through_wrapper("${subdir}")
    endforeach()
endfunction()
sqlqrx_moc_through_wrapper("${PROJECT_SOURCE_DIR}")
