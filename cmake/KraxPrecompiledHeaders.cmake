# Precompiled headers: Qt's headers (and in the tests Google Test's) are read
# by almost every source, and reading them takes most of its compile time.
# Each set is compiled once, by a target of its own, and every target of the
# same flags reuses it (REUSE_FROM): a header compiled with other flags, or
# with a macro it reads defined otherwise, would be passed over by GCC (and
# refused by clang), so the program's libraries share one set and the test
# programs, which compile at -Og with Google Test's macros, another.
# KRAX_PRECOMPILE_HEADERS=OFF compiles every header in every source, to see
# that each source includes what it uses.
option(KRAX_PRECOMPILE_HEADERS "Precompile Qt's and Google Test's headers" ON)

# A precompiled header passed over is said, not silently compiled anew.
if(KRAX_PRECOMPILE_HEADERS)
    add_compile_options(-Winvalid-pch)
endif()
# With ccache, GCC is told to name the precompiled header in what it
# preprocesses, so that ccache can hash it, and ccache to accept it
# (CCACHE_SLOPPINESS, set by the Makefile).
if(KRAX_PRECOMPILE_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
endif()

# The Qt headers most sources of the program read, directly or through the
# project's own headers.
set(KRAX_QT_PRECOMPILED_HEADERS
    <QtGlobal> <QObject> <QString> <QStringList> <QByteArray> <QList> <QHash> <QSet> <QVariant> <QPointer>
    <QFile> <QFileInfo> <QDir> <QUrl> <QTimer> <QThread> <QCoreApplication> <QGuiApplication> <QApplication>
    <QColor> <QFont> <QImage> <QPixmap> <QIcon> <QPainter> <QKeyEvent> <QMouseEvent> <QTextDocument>
    <QTextBlock> <QWidget> <QLabel> <QPushButton> <QCheckBox> <QAction> <QMenu> <QMainWindow>)

# krax_precompiled_headers(<donor> <headers>...)
# Makes <donor>, a library of one empty source linked to what the targets
# that reuse its headers link, compile <headers> for them.
function(krax_precompiled_headers donor)
    add_library(${donor} STATIC "${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp")
    if(KRAX_PRECOMPILE_HEADERS)
        target_precompile_headers(${donor} PRIVATE ${ARGN})
    endif()
endfunction()

# krax_reuse_precompiled_headers(<target> <donor>)
# Has <target> read the headers <donor> compiled.
function(krax_reuse_precompiled_headers target donor)
    if(KRAX_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    endif()
endfunction()
