# The Dutch page's own texts.
set(DRELS_TITLE "DRELs (Nederlands)")
set(DRELS_OTHER_TITLE "English (drels_e)")
set(DRELS_DOWNLOAD "DRELS.txt downloaden")
set(DRELS_WORLDS "Je werelden")
set(DRELS_FULL_SCREEN "Volledig scherm (Alt+Enter)")
set(DRELS_KEYS_TOGGLE "Toetsen op het scherm")
set(DRELS_PICTURE "De wereld van de wormen: klik of tik erop voor een toetsdruk")
set(DRELS_LOADING "Laden …")
set(DRELS_ENDED "is gestopt")
set(DRELS_RELOAD "Laad de pagina opnieuw om het weer te starten.")
# As an installed app: the name under its icon, and what the system's list of apps says.
set(DRELS_APP_SHORT_NAME "DRELs NL")
set(DRELS_APP_DESCRIPTION "Twee schermwormpjes dartelen over uw scherm op zoek naar eetpunten, groeien en paren: een schermspeeltje in 16 kleuren.")
set(DRELS_HINT_START "Druk een toets, of klik of tik op het beeld: dat beëindigt het aftellen, en daarna sturen de toetsen de wormen.")
set(DRELS_HINT_AWAY "Klik of tik op het beeld om de toetsen weer aan DRELs te geven.")
set(DRELS_KEYS_KEPT
    "Deze browser houdt F5 (die laadt de pagina opnieuw, en de wereld is weg) en F11 voor zichzelf: gebruik de toetsen F5 en F11 op het scherm.")
set(DRELS_STORAGE_REFUSED
    "Deze browser bewaart niets voor deze pagina, dus DRELS.txt kan niet worden geschreven: aan het einde van een wereld stopt het programma")
set(DRELS_STORAGE_FULL
    "De opslag van deze browser voor deze pagina is vol (of heeft geen ruimte meer voor een regel), dus DRELS.txt kan niet worden geschreven: aan het einde van een wereld stopt het programma")
set(DRELS_DOWNLOAD_REFUSED
    "Er is geen DRELS.txt om te downloaden: deze browser bewaart niets voor deze pagina.")
set(DRELS_DOWNLOAD_EMPTY "DRELS.txt is nog leeg: aan het einde van elke wereld komt er een regel bij.")
file(READ ${CMAKE_CURRENT_LIST_DIR}/keys_nl.html DRELS_KEYS)
file(READ ${CMAKE_CURRENT_LIST_DIR}/text_nl.html DRELS_TEXT)
