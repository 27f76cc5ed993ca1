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

# The layers, each with the libraries of ours it may link; the program sits on top and may link any.
# brevallo_check_layers() stops the configure when a library links one it may not, so a
# dependency pointing up (the skin reaching for the phone) is caught before anything compiles.
set(BREVALLO_MAY_LINK_brevallo_kit "")
set(BREVALLO_MAY_LINK_brevallo_ffmpeg "")
set(BREVALLO_MAY_LINK_brevallo_ffplay "")
set(BREVALLO_MAY_LINK_brevallo_mobiledevice brevallo_kit)
set(BREVALLO_MAY_LINK_brevallo_media brevallo_kit brevallo_ffmpeg brevallo_ffplay)
set(BREVALLO_MAY_LINK_brevallo_device brevallo_kit brevallo_mobiledevice)
set(BREVALLO_MAY_LINK_brevallo_ringtones brevallo_kit brevallo_mobiledevice brevallo_device)
set(BREVALLO_MAY_LINK_brevallo_skin brevallo_kit)
set(BREVALLO_MAY_LINK_brevallo_slider brevallo_kit)
set(BREVALLO_MAY_LINK_brevallo_timefield brevallo_kit)
set(BREVALLO_MAY_LINK_brevallo_waveform "")
set(BREVALLO_MAY_LINK_brevallo_access brevallo_kit brevallo_skin brevallo_slider brevallo_waveform)
# The app's rooms: the window and the command line both stand on the workflow, never on each other.
set(BREVALLO_MAY_LINK_brevallo_workflow brevallo_kit brevallo_media brevallo_device brevallo_ringtones
    brevallo_mobiledevice)
set(BREVALLO_MAY_LINK_brevallo_window brevallo_workflow brevallo_kit brevallo_media brevallo_device
    brevallo_ringtones brevallo_mobiledevice brevallo_slider brevallo_waveform brevallo_timefield brevallo_skin
    brevallo_access)
set(BREVALLO_MAY_LINK_brevallo_cli brevallo_workflow brevallo_kit brevallo_media brevallo_device brevallo_ringtones
    brevallo_mobiledevice)
set(BREVALLO_LAYERED_LIBRARIES brevallo_kit brevallo_ffmpeg brevallo_ffplay brevallo_mobiledevice brevallo_media
    brevallo_device brevallo_ringtones brevallo_skin brevallo_slider brevallo_timefield brevallo_access brevallo_waveform
    brevallo_workflow brevallo_window brevallo_cli)

function(brevallo_check_layers)
    foreach(lib IN LISTS BREVALLO_LAYERED_LIBRARIES)
        get_target_property(links ${lib} LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(NOT link MATCHES "^brevallo_" OR link STREQUAL "brevallo_warnings")
                continue()
            endif()
            if(NOT link IN_LIST BREVALLO_MAY_LINK_${lib})
                message(FATAL_ERROR "${lib} links ${link}, which is not below it "
                    "(it may link: ${BREVALLO_MAY_LINK_${lib}}; see cmake/BrevalloLayers.cmake)")
            endif()
        endforeach()
    endforeach()
endfunction()
