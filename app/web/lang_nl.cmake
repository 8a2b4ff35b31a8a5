# The Dutch page's own texts.
set(DRELS_TITLE "DRELs (Nederlands)")
set(DRELS_OTHER_TITLE "English (drels_e)")
set(DRELS_DOWNLOAD "DRELS.txt downloaden")
set(DRELS_FULL_SCREEN "Volledig scherm (Alt+Enter)")
set(DRELS_LOADING "Laden …")
set(DRELS_ENDED "is gestopt")
set(DRELS_RELOAD "Laad de pagina opnieuw om het weer te starten.")
# As an installed app: the name under its icon, and what the system's list of apps says.
set(DRELS_APP_SHORT_NAME "DRELs NL")
set(DRELS_APP_DESCRIPTION "Twee schermwormpjes dartelen over uw scherm op zoek naar eetpunten, groeien en paren: een schermspeeltje in 16 kleuren.")
file(READ ${CMAKE_CURRENT_LIST_DIR}/text_nl.html DRELS_TEXT)
