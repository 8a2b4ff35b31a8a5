# The Dutch page's own texts.
set(DRELS_TITLE "DRELs (Nederlands)")
set(DRELS_OTHER_TITLE "English (drels_e)")
set(DRELS_DOWNLOAD "DRELS.txt downloaden")
set(DRELS_FULL_SCREEN "Volledig scherm (Alt+Enter)")
set(DRELS_LOADING "Laden …")
set(DRELS_ENDED "is gestopt")
set(DRELS_RELOAD "Laad de pagina opnieuw om het weer te starten.")
file(READ ${CMAKE_CURRENT_LIST_DIR}/text_nl.html DRELS_TEXT)
