# awk -v dir=<folder> -f analyse_units.awk < paths: writes the units cppcheck reads (vt_analyse in
# scripts/common.sh), each a few source files of one folder included one after another (read as
# one, the headers they share are read once). No file's own macro reaches the next: each is
# undefined after the file. No file's own name reaches the next: a file that names at its file
# scope (outside any class or function) what a file before it in the unit names there starts a
# unit of its own, where two helpers of one name would have been read as one.
function flush() {
    if (out != "")
        close(out)
}
{
    path = $0
    folder = path
    sub(/\/[^\/]*$/, "", folder)
    split("", mine)
    split("", defined)
    nd = 0
    clash = 0
    while ((getline line < path) > 0) {
        if (match(line, /^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) {
            m = substr(line, RSTART, RLENGTH)
            sub(/^[ \t]*#[ \t]*define[ \t]+/, "", m)
            defined[++nd] = m
            continue
        }
        # File-scope declarations start at the line's start (an unnamed namespace's too).
        if (line !~ /^[A-Za-z_]/)
            continue
        sub(/[ \t]*\/\/.*$/, "", line)
        name = ""
        if (match(line, /^(class|struct|union|enum|enum class|using)[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) {
            name = substr(line, RSTART, RLENGTH)
            sub(/^.*[ \t]/, "", name)
        } else if (match(line, /[A-Za-z_][A-Za-z0-9_:]*[ \t]*[(\[=;]/)) {
            name = substr(line, RSTART, RLENGTH)
            sub(/[ \t]*[(\[=;]$/, "", name)
        }
        # A member defined outside its class is the class's; an upper-case name is a macro's use.
        if (name == "" || name ~ /::/ || name ~ /^[A-Z0-9_]+$/ || name == "namespace")
            continue
        if (name in seen)
            clash = 1
        mine[name] = 1
    }
    close(path)
    if (folder != last || n == 8 || clash) {
        flush()
        k++
        n = 0
        last = folder
        split("", seen)
    }
    for (x in mine)
        seen[x] = 1
    n++
    out = dir "/unit" k ".cpp"
    printf "#include \"%s\"\n", path > out
    for (i = 1; i <= nd; i++)
        printf "#undef %s\n", defined[i] > out
}
END { flush() }
