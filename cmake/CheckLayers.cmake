# The layer check (ctest label "arch"): run as
#   cmake -DROOT=<source folder> -P cmake/CheckLayers.cmake
# Every include of a project file must point down or sideways:
#   framework <- biz <- inquiry <- ui;  updater <- framework;
#   inside ui: core <- kit and the shell <- the area folders <- app;
#   tools/standin <- framework and biz;  tests and bench may include anything.
# Inside the framework, each folder stands on its own floor and the floors
# below it (docs/architecture.md); a folder in no floor is refused. Below the
# screens, no Qt header appears outside the source of biz's picture type
# (which decodes images with Qt) and the updater's window. Qt WebEngine's
# headers appear only in the web module (ui/web), which no other folder
# includes: the program loads it (ui/kit/WebModule.h).
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# The screens: ui/core is Qt-free and stands on the framework alone; the
# shared kit (ui/kit) and the program shell (the files of ui/ itself) stand on
# the layers below, the core and the kit; an area folder also on its own
# files and on the mail area (editors and viewer); ui/app on anything. The
# web module (ui/web, a library of its own that the program loads) stands on
# Qt and on the interfaces it implements alone.
set(ui_shared "^(framework/|biz/|inquiry/|ui/(core|kit)/|ui/[^/]+$)")
set(ui_area_rules "")
foreach(area home goods store inquiry mail customer setting assistant develop update)
  list(APPEND ui_area_rules
       "ui/${area} ^(framework/|biz/|inquiry/|ui/(core|kit|mail|${area})/|ui/[^/]+$)")
endforeach()

# The framework's floors, lowest first; folders that need each other share
# one floor.
set(framework_floors core "arc|rtti" rc error singleton platform "log|util" typ des data server
                     manager)
set(framework_rules "")
set(framework_folders "")
set(below "")
foreach(floor IN LISTS framework_floors)
  string(REPLACE "|" ";" floor_folders "${floor}")
  if(below STREQUAL "")
    set(below "${floor}")
  else()
    set(below "${below}|${floor}")
  endif()
  foreach(folder IN LISTS floor_folders)
    list(APPEND framework_folders "${folder}")
    list(APPEND framework_rules "framework/${folder} ^framework/(${below})/")
  endforeach()
endforeach()

# Folder, then what its project includes must match. The first rule whose
# folder holds a file decides for it, so narrower folders come first.
set(rules
    ${framework_rules}
    "framework ^$"
    "biz ^(framework|biz)/"
    "inquiry ^(framework|biz|inquiry)/"
    "ui/core ^(framework|ui/core)/"
    "ui/kit ${ui_shared}"
    "ui/app ^(framework|biz|inquiry|ui)/"
    "ui/web ^ui/(kit/WebModule[.]h$|mail/Html(Editor|View)Surface[.]h$|home/RegisterView[.]h$|web/)"
    ${ui_area_rules}
    "ui ${ui_shared}"
    "updater ^(framework|updater)/"
    "tools/standin ^(framework|biz|tools/standin)/")
set(project_include "^(framework|biz|inquiry|ui|updater|tools|tests|bench)/")
set(no_qt_folders framework biz inquiry tools/standin updater/core ui/core)
set(qt_allowed_files biz/image/Bitmap.cpp)

set(violations "")
set(checked 0)
file(GLOB framework_entries RELATIVE "${ROOT}/framework" "${ROOT}/framework/*")
foreach(entry IN LISTS framework_entries)
  if(IS_DIRECTORY "${ROOT}/framework/${entry}" AND NOT entry IN_LIST framework_folders)
    list(APPEND violations "framework/${entry}: the folder is on no floor of the framework")
  endif()
endforeach()
foreach(rule IN LISTS rules)
  string(FIND "${rule}" " " space)
  string(SUBSTRING "${rule}" 0 ${space} folder)
  math(EXPR space "${space} + 1")
  string(SUBSTRING "${rule}" ${space} -1 allowed)
  if(NOT IS_DIRECTORY "${ROOT}/${folder}")
    continue()
  endif()
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    if(file IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${file}")
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH name "${ROOT}" "${file}")
    set(no_qt FALSE)
    foreach(quiet IN LISTS no_qt_folders)
      if(name MATCHES "^${quiet}/")
        set(no_qt TRUE)
      endif()
    endforeach()
    if(name IN_LIST qt_allowed_files)
      set(no_qt FALSE)
    endif()
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target "${CMAKE_MATCH_1}")
        if(target MATCHES "(^|/)\\.\\./")
          list(APPEND violations "${name}: \"${target}\" climbs out of its folder")
        elseif(target MATCHES "^ui/web/" AND NOT name MATCHES "^ui/web/")
          list(APPEND violations "${name}: \"${target}\" is in the web module, which the program loads")
        elseif(target MATCHES "${project_include}" AND NOT target MATCHES "${allowed}")
          list(APPEND violations "${name}: \"${target}\" is above its layer")
        endif()
      elseif(NOT name MATCHES "^ui/web/"
             AND line MATCHES "#[ \t]*include[ \t]*<((QtWebEngine|QWebEngine)[A-Za-z]*(/[^>]*)?)>")
        list(APPEND violations "${name}: <${CMAKE_MATCH_1}> is Qt WebEngine outside the web module")
      elseif(no_qt AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*(/[^>]*)?)>")
        list(APPEND violations "${name}: <${CMAKE_MATCH_1}> is Qt below the screens")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source file found below ${ROOT}")
endif()
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
message(STATUS "layers: ${checked} files keep to their layers")
