# the import scan, its file lists and target pickers
target_sources(HarborlineObjects PRIVATE
    addfileprocessingdlg.cpp addfileprocessingdlg.h
    addvideofilelistdlg.cpp addvideofilelistdlg.h
    importfilesfilter.cpp importfilesfilter.h
    model/scanfilesthread.cpp model/scanfilesthread.h
    model/scanprofilesource.cpp model/scanprofilesource.h
    model/videolistprofilesource.cpp model/videolistprofilesource.h
    selectdevicedialog.cpp selectdevicedialog.h
    singlecheckrows.cpp singlecheckrows.h
    singlechecktabledialog.cpp singlechecktabledialog.h
    singleselectlistdlg.cpp singleselectlistdlg.h)
