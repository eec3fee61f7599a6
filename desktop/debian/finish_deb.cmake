# Run by CPack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS),
# to mend two things its DEB generator gets wrong for this package:
# - Installed-Size: CPack adds up file sizes through symbolic links, so the
#   link bin/pexor counted the whole program a second time. It is worked out
#   here much as dpkg-gencontrol does: each file's size in whole KiB, rounded up,
#   and one KiB for each directory and link.
# - ldconfig: CPack makes a postinst that runs ldconfig for any shared object
#   under /usr/lib, here the skin engine, a private library the program loads
#   by its path. The package's own postrm replaces the other such script.
cmake_minimum_required(VERSION 3.25)  # links are listed, never followed

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(root "${deb}.tree")
    file(REMOVE_RECURSE "${root}")
    execute_process(COMMAND dpkg-deb -R "${deb}" "${root}" COMMAND_ERROR_IS_FATAL ANY)

    if(EXISTS "${root}/DEBIAN/postinst")
        file(READ "${root}/DEBIAN/postinst" script)
        if(script MATCHES "ldconfig")
            file(REMOVE "${root}/DEBIAN/postinst")
        endif()
    endif()

    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/*")
    set(kib 0)
    foreach(entry IN LISTS entries)
        string(FIND "${entry}" "${root}/DEBIAN" control_part)
        if(control_part EQUAL 0)
            continue()
        endif()
        if(IS_SYMLINK "${entry}" OR IS_DIRECTORY "${entry}")
            math(EXPR kib "${kib} + 1")
        else()
            file(SIZE "${entry}" bytes)
            math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
        endif()
    endforeach()
    file(READ "${root}/DEBIAN/control" control)
    string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
    file(WRITE "${root}/DEBIAN/control" "${control}")

    execute_process(COMMAND dpkg-deb --root-owner-group --build "${root}" "${deb}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${root}")
endforeach()
