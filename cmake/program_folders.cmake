# The period program's folders under src/, each onto the folders after it
# (shell includes images, and so on down to mouse). The build links them into
# the program's include root and compiles them; tools/check_includes.py reads
# the same line for its table.
set(TAVELON_PROGRAM_FOLDERS shell images game library graphics toolkit mouse)
