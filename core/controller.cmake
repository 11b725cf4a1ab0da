# device controller, tree nodes and devices
target_sources(HarborlineObjects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/deviceitemkind.h
    ${CMAKE_CURRENT_LIST_DIR}/abstractdeviceitemdata.cpp ${CMAKE_CURRENT_LIST_DIR}/abstractdeviceitemdata.h
    ${CMAKE_CURRENT_LIST_DIR}/abstractdevice.cpp ${CMAKE_CURRENT_LIST_DIR}/abstractdevice.h
    ${CMAKE_CURRENT_LIST_DIR}/abstractplaylist.cpp ${CMAKE_CURRENT_LIST_DIR}/abstractplaylist.h
    ${CMAKE_CURRENT_LIST_DIR}/alltrackplaylist.cpp ${CMAKE_CURRENT_LIST_DIR}/alltrackplaylist.h
    ${CMAKE_CURRENT_LIST_DIR}/mediaplaylist.cpp ${CMAKE_CURRENT_LIST_DIR}/mediaplaylist.h
    ${CMAKE_CURRENT_LIST_DIR}/mediatrack.cpp ${CMAKE_CURRENT_LIST_DIR}/mediatrack.h
    ${CMAKE_CURRENT_LIST_DIR}/mediatrackmeta.cpp ${CMAKE_CURRENT_LIST_DIR}/mediatrackmeta.h
    ${CMAKE_CURRENT_LIST_DIR}/mediatrackcamera.cpp ${CMAKE_CURRENT_LIST_DIR}/mediatrackcamera.h
    ${CMAKE_CURRENT_LIST_DIR}/mediatrackcache.cpp ${CMAKE_CURRENT_LIST_DIR}/mediatrackcache.h
    ${CMAKE_CURRENT_LIST_DIR}/photoplaylist.cpp ${CMAKE_CURRENT_LIST_DIR}/photoplaylist.h
    ${CMAKE_CURRENT_LIST_DIR}/phototrack.cpp ${CMAKE_CURRENT_LIST_DIR}/phototrack.h
    ${CMAKE_CURRENT_LIST_DIR}/ithreadrunnabl.h
    ${CMAKE_CURRENT_LIST_DIR}/updatetitle.cpp ${CMAKE_CURRENT_LIST_DIR}/updatetitle.h
    ${CMAKE_CURRENT_LIST_DIR}/updateid3thread.cpp ${CMAKE_CURRENT_LIST_DIR}/updateid3thread.h
    ${CMAKE_CURRENT_LIST_DIR}/appledevice.cpp ${CMAKE_CURRENT_LIST_DIR}/appledevice.h
    ${CMAKE_CURRENT_LIST_DIR}/deviceitem.cpp ${CMAKE_CURRENT_LIST_DIR}/deviceitem.h
    ${CMAKE_CURRENT_LIST_DIR}/deviceitemmodel.cpp ${CMAKE_CURRENT_LIST_DIR}/deviceitemmodel.h
    ${CMAKE_CURRENT_LIST_DIR}/tipdevice.cpp ${CMAKE_CURRENT_LIST_DIR}/tipdevice.h
    ${CMAKE_CURRENT_LIST_DIR}/cachedevice.cpp ${CMAKE_CURRENT_LIST_DIR}/cachedevice.h
    ${CMAKE_CURRENT_LIST_DIR}/cacheplaylist.cpp ${CMAKE_CURRENT_LIST_DIR}/cacheplaylist.h
    ${CMAKE_CURRENT_LIST_DIR}/cacheloadingthread.cpp ${CMAKE_CURRENT_LIST_DIR}/cacheloadingthread.h
    ${CMAKE_CURRENT_LIST_DIR}/backupdevice.cpp ${CMAKE_CURRENT_LIST_DIR}/backupdevice.h
    ${CMAKE_CURRENT_LIST_DIR}/bkplaylistparams.h
    ${CMAKE_CURRENT_LIST_DIR}/backupplaylist.cpp ${CMAKE_CURRENT_LIST_DIR}/backupplaylist.h
    ${CMAKE_CURRENT_LIST_DIR}/findbackupfilesthread.cpp ${CMAKE_CURRENT_LIST_DIR}/findbackupfilesthread.h
    ${CMAKE_CURRENT_LIST_DIR}/drversionchecker.cpp ${CMAKE_CURRENT_LIST_DIR}/drversionchecker.h
    ${CMAKE_CURRENT_LIST_DIR}/drversioncheckerthread.cpp ${CMAKE_CURRENT_LIST_DIR}/drversioncheckerthread.h
    ${CMAKE_CURRENT_LIST_DIR}/gethashthread.cpp ${CMAKE_CURRENT_LIST_DIR}/gethashthread.h
    ${CMAKE_CURRENT_LIST_DIR}/threadwait.cpp ${CMAKE_CURRENT_LIST_DIR}/threadwait.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/currentliststate.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/currentliststate.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/currentselection.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/currentselection.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/deviceadmission.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/deviceadmission.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/devicecopycommands.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/devicecopycommands.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/devicemodel.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/devicemodel.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/deviceregistry.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/deviceregistry.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/devicesupportcheck.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/devicesupportcheck.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/exportcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/exportcommands.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/importcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/importcommands.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/listeditcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/listeditcommands.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/statustotals.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/statustotals.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/backupcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/backupcommands.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/contactcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/contactcommands.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/devicerefresh.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/devicerefresh.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/refreshdevicethread.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/refreshdevicethread.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/listkinds.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/playnavigation.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/playnavigation.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/viewcommand.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/viewcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/viewcommands.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/playlisteditcommands.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/playlisteditcommands.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/playlisteditrules.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/playlisteditrules.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/playlisteditthread.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/playlisteditthread.h
    ${CMAKE_CURRENT_LIST_DIR}/importconverter.cpp ${CMAKE_CURRENT_LIST_DIR}/importconverter.h
    ${CMAKE_CURRENT_LIST_DIR}/importtasklistbuilder.cpp ${CMAKE_CURRENT_LIST_DIR}/importtasklistbuilder.h
    ${CMAKE_CURRENT_LIST_DIR}/exporttargets.cpp ${CMAKE_CURRENT_LIST_DIR}/exporttargets.h
    ${CMAKE_CURRENT_LIST_DIR}/controller/trackfilenameconflictresolver.cpp ${CMAKE_CURRENT_LIST_DIR}/controller/trackfilenameconflictresolver.h
    ${CMAKE_CURRENT_LIST_DIR}/resources/controller.qrc)
