# Lays out the tests' homes (cmake -P, before every run): for each test its
# temporary folder and the settings files that QSettings would read for the
# program or the test (its own name, the program's, the organisation's), all
# with odd values: a window three pixels high, titles no test sets.
# Arguments: -DHOMES=<folder> -DTESTS=<name>,<name>,...
string(REPLACE "," ";" tests "${TESTS}")
set(odd "[Fenster]\nGroesse=@Size(5000 3)\n\n[Karten]\nTitel1=Fremder Titel aus den Einstellungen\nTitel2=Nicht aus dem Test\n")
foreach(t IN LISTS tests)
    set(home ${HOMES}/${t})
    file(MAKE_DIRECTORY ${home}/tmp ${home}/.local/share ${home}/.cache ${home}/run)
    # Qt takes a runtime folder that others may read for a wrong one.
    file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    foreach(conf Auenkapelle.conf Auenkapelle/Platzverwaltung.conf Auenkapelle/${t}.conf)
        file(WRITE ${home}/.config/${conf} "${odd}")
    endforeach()
endforeach()
