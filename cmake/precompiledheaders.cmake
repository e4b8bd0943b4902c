# Most of the compile time went into parsing the same Qt headers for every
# file. They are parsed once into a few precompiled headers, and every target
# reuses the one made with its own flags.
#
# GCC takes a precompiled header only when the macros it looks at are defined
# as they were when it was made (QT_WIDGETS_LIB decides what QtTest declares,
# QtTest's build folder macro is the test's folder), so there is one for each
# kind of target, chosen by the Qt modules a target uses:
#   pv_pch_gui          libraries and programs on Qt Gui
#   pv_pch_widgets      the same on Qt Widgets
#   pv_pch_test         the tests' programs on Qt Gui (in tests/)
#   pv_pch_testwidgets  the tests' programs on Qt Widgets (in tests/)
# Programs on Qt Core alone parse their few headers themselves. A target
# takes no precompiled header that holds modules it does not link, so a
# library below the window still fails to build when it reaches for widgets.
#
# Built with -Winvalid-pch (cmake -DCMAKE_CXX_FLAGS=-Winvalid-pch), GCC says
# when it passes a precompiled header by; it then parses the headers again.

option(PV_PCH "Precompile the Qt headers" ON)
if(PV_FUZZ)
    # clang refuses a precompiled header made without the fuzzer's flags.
    set(PV_PCH OFF)
endif()

# What most files include, widget-free.
set(PV_PCH_GUI_HEADERS
    <QByteArray> <QCollator> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer>
    <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QMap> <QObject> <QPointF>
    <QRandomGenerator> <QRectF> <QRegularExpression> <QSet> <QString>
    <QStringList> <QTimer> <QVector>
    <QColor> <QFont> <QFontMetricsF> <QImage> <QPageLayout> <QPagedPaintDevice>
    <QPainter> <QPainterPath> <QUndoStack>
    <algorithm> <functional> <memory>)
# What the window's files and its tests include besides.
set(PV_PCH_WIDGETS_HEADERS
    <QApplication> <QComboBox> <QFrame> <QKeyEvent> <QLabel> <QLineEdit> <QMenu>
    <QMessageBox> <QPlainTextEdit> <QPushButton> <QSpinBox> <QTabWidget>
    <QTableView> <QVBoxLayout> <QWidget>)
# What the tests include besides.
set(PV_PCH_TEST_HEADERS <QtTest> <QPdfWriter> <QProcess> <QSettings> <QTemporaryDir>)

# Makes the target <name> that owns one precompiled header, in the folder of
# the targets that reuse it: pv_add_pch(<name> LIBS <Qt targets> HEADERS <headers>)
function(pv_add_pch name)
    if(NOT PV_PCH)
        return()
    endif()
    cmake_parse_arguments(PCH "" "" "LIBS;HEADERS" ${ARGN})
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pchowner.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${name} PRIVATE ${PCH_LIBS})
    target_precompile_headers(${name} PRIVATE ${PCH_HEADERS})
endfunction()

# The Qt modules (Core, Gui, ...) whose usage requirements reach <target>:
# what it links itself, and what those link publicly, all the way down.
function(pv_qt_modules target out)
    set(modules "")
    set(seen "")
    get_target_property(todo ${target} LINK_LIBRARIES)
    while(todo)
        list(POP_FRONT todo item)
        # Links made from another folder come between such markers; links
        # for the linker only (a static library's private ones) and other
        # generator expressions bring no headers or macros.
        if(item MATCHES "^::@" OR item MATCHES "^\\$<" OR item IN_LIST seen OR NOT TARGET ${item})
            continue()
        endif()
        list(APPEND seen ${item})
        if(item MATCHES "^Qt6::([A-Za-z]+)$")
            list(APPEND modules ${CMAKE_MATCH_1})
        endif()
        get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
        if(next)
            list(APPEND todo ${next})
        endif()
    endwhile()
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# Every target below <dir> that compiles C++ of its own, not an owner.
function(pv_compiled_targets dir out)
    set(found "")
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           AND NOT t MATCHES "^pv_pch_")
            list(APPEND found ${t})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        pv_compiled_targets(${sub} more)
        list(APPEND found ${more})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Gives every target the precompiled header made for its kind; called once,
# after every target is defined.
function(pv_precompile_headers)
    if(NOT PV_PCH)
        return()
    endif()
    get_target_property(tests_dir pv_pch_test SOURCE_DIR)
    pv_compiled_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(t IN LISTS targets)
        get_target_property(own ${t} PRECOMPILE_HEADERS)
        get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
        if(own OR reused)
            continue()
        endif()
        pv_qt_modules(${t} modules)
        get_target_property(dir ${t} SOURCE_DIR)
        if("Widgets" IN_LIST modules OR "PrintSupport" IN_LIST modules)
            set(kind widgets)
        elseif("Gui" IN_LIST modules)
            set(kind gui)
        else()
            continue()
        endif()
        if("Test" IN_LIST modules)
            if(NOT dir STREQUAL tests_dir)
                continue()
            endif()
            set(owner pv_pch_test)
            if(kind STREQUAL widgets)
                set(owner pv_pch_testwidgets)
            endif()
        else()
            set(owner pv_pch_${kind})
        endif()
        target_precompile_headers(${t} REUSE_FROM ${owner})
        # A program's file of moc output holds nothing here (its classes are
        # moc'ed into its own .cpp): loading a header for it would cost more.
        get_target_property(type ${t} TYPE)
        get_target_property(automoc ${t} AUTOMOC)
        if(type STREQUAL "EXECUTABLE" AND automoc)
            get_target_property(bin ${t} BINARY_DIR)
            set_source_files_properties(${bin}/${t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
