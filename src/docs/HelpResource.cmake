# The reference pages travel inside the program: data/help, with the sign pages drawn at build
# time, is packed into one encrypted ZIP archive by qinglan-helppack and compiled in as the
# resource :/help/bin.zip.
# Included from src/CMakeLists.txt once qinglan_core exists.

set(QINGLAN_HELP_PASSWORD "青岚驾考资料包Help2008ver" CACHE STRING "Password the embedded help archive is encrypted with")

# libzip writes the archive at build time (and the tests' archives); the program reads it with
# its own small reader on zlib, so it loads neither libzip nor the crypto library libzip needs.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
find_package(ZLIB REQUIRED)
target_link_libraries(qinglan_core PUBLIC ZLIB::ZLIB)

# The password as the GBK bytes the archive is keyed with, worked out here so that the program
# does not load a GBK converter for it (iconv comes with the C library). Without iconv the
# program converts it itself.
set(QINGLAN_HELP_PASSWORD_GBK "")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/help/password.txt "${QINGLAN_HELP_PASSWORD}")
execute_process(COMMAND iconv -f UTF-8 -t GBK ${CMAKE_CURRENT_BINARY_DIR}/help/password.txt
                OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/help/password.gbk
                RESULT_VARIABLE QINGLAN_ICONV_RESULT ERROR_QUIET)
if(QINGLAN_ICONV_RESULT EQUAL 0)
  file(READ ${CMAKE_CURRENT_BINARY_DIR}/help/password.gbk QINGLAN_HELP_PASSWORD_HEX HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" QINGLAN_HELP_PASSWORD_GBK "${QINGLAN_HELP_PASSWORD_HEX}")
endif()
file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/help/password.txt ${CMAKE_CURRENT_BINARY_DIR}/help/password.gbk)

configure_file(${CMAKE_CURRENT_LIST_DIR}/HelpConfig.h.in ${CMAKE_CURRENT_BINARY_DIR}/generated/HelpConfig.h @ONLY)

# Whatever pages are there at build time; adding or removing one re-runs the glob. A removed page
# makes no dependency newer, so the list itself is a dependency too (rewritten only when it changes).
file(GLOB_RECURSE QINGLAN_HELP_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/help/*)
# The signs-and-markings pages (symbol/1.htm..10.htm and symbol/image/) and the lights and hand
# signals on HTML/3.htm (HTML/signal/) are drawn from the picture library by qinglan-pictures,
# so its sources are inputs of the archive too.
file(GLOB_RECURSE QINGLAN_HELP_PICTURE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/pictures/*)
list(APPEND QINGLAN_HELP_FILES ${QINGLAN_HELP_PICTURE_FILES})
string(REPLACE ";" "\n" QINGLAN_HELP_LIST "${QINGLAN_HELP_FILES}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/help/files.txt CONTENT "${QINGLAN_HELP_LIST}\n" @ONLY)
set(QINGLAN_HELP_ARCHIVE ${CMAKE_CURRENT_BINARY_DIR}/help/bin.zip CACHE INTERNAL "The packed help archive")

# What is packed: a fresh copy of data/help with the drawn sign pages added under symbol/.
set(QINGLAN_HELP_STAGE ${CMAKE_CURRENT_BINARY_DIR}/help/stage CACHE INTERNAL "The folder the help archive is packed from")

add_custom_command(
  OUTPUT ${QINGLAN_HELP_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QINGLAN_HELP_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data/help ${QINGLAN_HELP_STAGE}
  COMMAND qinglan-pictures --source ${PROJECT_SOURCE_DIR}/data/pictures --symbol ${QINGLAN_HELP_STAGE}/symbol
          --study ${QINGLAN_HELP_STAGE}/HTML/3.htm
  COMMAND qinglan-helppack --password ${QINGLAN_HELP_PASSWORD} --out ${QINGLAN_HELP_ARCHIVE} ${QINGLAN_HELP_STAGE}
  DEPENDS qinglan-helppack qinglan-pictures ${QINGLAN_HELP_FILES} ${CMAKE_CURRENT_BINARY_DIR}/help/files.txt
          ${CMAKE_CURRENT_BINARY_DIR}/generated/HelpConfig.h
  COMMENT "Packing the help archive"
  VERBATIM)

qt_add_resources(qinglan_core help
  PREFIX /help
  BASE ${CMAKE_CURRENT_BINARY_DIR}/help
  FILES ${QINGLAN_HELP_ARCHIVE})
