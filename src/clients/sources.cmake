# The store clients and the secret store, one list per folder.
foreach(client secrets asc play)
    include(${CMAKE_CURRENT_LIST_DIR}/${client}/sources.cmake OPTIONAL)
endforeach()
