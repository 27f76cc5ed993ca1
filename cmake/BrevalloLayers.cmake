# Brevallo's layers, held by the compiler. Includes are written from the source root ("platform/kit/Canvas.h"),
# but the source root itself is on no include path: each folder gets a tree of its own in the build directory
# that holds only a link to that folder, and a library puts on its users' path only the trees of its own
# folders. A layer sees a folder only by linking the library that owns it, so an include that reaches the wrong
# way (ui/ into device/) fails to compile instead of quietly working.
set(BREVALLO_INCLUDE_TREES ${PROJECT_BINARY_DIR}/include)

# The tree that holds <folder> (a path from the source root) and nothing else.
function(brevallo_folder_tree out folder)
    string(REPLACE "/" "-" tree ${folder})
    set(root ${BREVALLO_INCLUDE_TREES}/${tree})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    set(${out} ${root} PARENT_SCOPE)
endfunction()

# brevallo_export_folders(target PUBLIC|PRIVATE|INTERFACE folder ...)
function(brevallo_export_folders target scope)
    foreach(folder IN LISTS ARGN)
        brevallo_folder_tree(root ${folder})
        target_include_directories(${target} ${scope} ${root})
    endforeach()
endfunction()

# brevallo_export_headers(target PUBLIC|PRIVATE|INTERFACE tree header ...): single headers under a tree of
# their own, for a library whose declarations live in another layer's folder.
function(brevallo_export_headers target scope tree)
    set(root ${BREVALLO_INCLUDE_TREES}/${tree})
    foreach(header IN LISTS ARGN)
        get_filename_component(parent ${root}/${header} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} ${root})
endfunction()
