# phone data: SMS, contacts and calls from the phone's SQLite databases and the program's backups
target_sources(transfer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/attachmentfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/attachmentfile.h
    ${CMAKE_CURRENT_LIST_DIR}/callloader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/callloader.h
    ${CMAKE_CURRENT_LIST_DIR}/contactcsvfields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contactloader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contactloader.h
    ${CMAKE_CURRENT_LIST_DIR}/devicecontact.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicecontact.h
    ${CMAKE_CURRENT_LIST_DIR}/mobilebackup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mobilebackup.h
    ${CMAKE_CURRENT_LIST_DIR}/phonebackupfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phonebackupfile.h
    ${CMAKE_CURRENT_LIST_DIR}/phonebackupreader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phonebackupreader.h
    ${CMAKE_CURRENT_LIST_DIR}/phonedataedit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phonedataedit.h
    ${CMAKE_CURRENT_LIST_DIR}/phonedataprovider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phonedataprovider.h
    ${CMAKE_CURRENT_LIST_DIR}/phonedatalists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phonedatalists.h
    ${CMAKE_CURRENT_LIST_DIR}/phonedataset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phonedataset.h
    ${CMAKE_CURRENT_LIST_DIR}/phonedatasources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phonedatasources.h
    ${CMAKE_CURRENT_LIST_DIR}/phonedatastore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phonedatastore.h
    ${CMAKE_CURRENT_LIST_DIR}/phonemodule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/phonemodule.h
    ${CMAKE_CURRENT_LIST_DIR}/phoneops.h
    ${CMAKE_CURRENT_LIST_DIR}/recordarena.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recordarena.h
    ${CMAKE_CURRENT_LIST_DIR}/safefile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/safefile.h
    ${CMAKE_CURRENT_LIST_DIR}/smsloader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/smsloader.h
    ${CMAKE_CURRENT_LIST_DIR}/sqlitedatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sqlitedatabase.h
    ${CMAKE_CURRENT_LIST_DIR}/contactcsvcolumns.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contactcsvcolumns.h
    ${CMAKE_CURRENT_LIST_DIR}/contactcsvreader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contactcsvreader.h
    ${CMAKE_CURRENT_LIST_DIR}/contactcsvwriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contactcsvwriter.h
    ${CMAKE_CURRENT_LIST_DIR}/contactdata.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contactdata.h
    ${CMAKE_CURRENT_LIST_DIR}/contactfieldfill.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contactfieldfill.h
    ${CMAKE_CURRENT_LIST_DIR}/contactfields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contactfields.h
    ${CMAKE_CURRENT_LIST_DIR}/vcardreader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vcardreader.h
    ${CMAKE_CURRENT_LIST_DIR}/vcardwriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vcardwriter.h
)

# Every call into SQLite and libplist, in a module that exports only its
# operations table: PhoneModule loads it from libtransfer's own folder with the
# first database opened, so the process maps neither library at start-up.
pkg_check_modules(TRANSFER_PHONE REQUIRED IMPORTED_TARGET sqlite3 libplist-2.0)
add_library(transferphone MODULE ${CMAKE_CURRENT_LIST_DIR}/transferphone.cpp ${CMAKE_CURRENT_LIST_DIR}/phoneops.h)
target_include_directories(transferphone PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(transferphone PRIVATE PkgConfig::TRANSFER_PHONE)
set_target_properties(transferphone PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    AUTOMOC OFF
    LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/transferphone.map)
target_link_options(transferphone PRIVATE LINKER:--version-script=${CMAKE_CURRENT_LIST_DIR}/transferphone.map)
target_compile_definitions(transfer PRIVATE TRANSFER_PHONE_MODULE="$<TARGET_FILE_NAME:transferphone>")
add_dependencies(transfer transferphone)
install(TARGETS transferphone LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
