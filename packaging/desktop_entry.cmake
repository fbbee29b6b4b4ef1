# The desktop entry written from its template for a program at PROGRAM, with ICON a name in the
# icon theme or a file's full path. Both the installed entry (at install time, when the prefix is
# known) and the build tree's own entry come from here.
function(zindrav_write_desktop_entry template output program icon)
  # Exec's words are read like a shell's: a path with a space or another reserved character is
  # quoted, and inside the quotes ", `, $ and \ are escaped. % starts a field code.
  set(exec "${program}")
  if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
  endif()
  string(REPLACE "%" "%%" exec "${exec}")
  # Every value is a string, whose own escape doubles a backslash once more.
  string(REPLACE "\\" "\\\\" ZINDRAV_PROGRAM "${exec}")
  string(REPLACE "\\" "\\\\" ZINDRAV_PROGRAM_FILE "${program}")
  string(REPLACE "\\" "\\\\" ZINDRAV_ICON "${icon}")
  configure_file(${template} ${output} @ONLY)
endfunction()
