# cmake -DTEMPLATE=… -DOUTPUT=… -DPROGRAM=… -DICON=… -P write_desktop_entry.cmake: one entry from
# the template, as the build writes it.
include(${CMAKE_CURRENT_LIST_DIR}/../desktop_entry.cmake)
zindrav_write_desktop_entry("${TEMPLATE}" "${OUTPUT}" "${PROGRAM}" "${ICON}")
