# The English page's own texts.
set(DRELS_TITLE "DRELs")
set(DRELS_OTHER_TITLE "Nederlands (drels2)")
set(DRELS_DOWNLOAD "Download DRELS.txt")
set(DRELS_FULL_SCREEN "Full screen (Alt+Enter)")
set(DRELS_LOADING "Loading …")
set(DRELS_ENDED "has ended")
set(DRELS_RELOAD "Reload the page to start it again.")
# As an installed app: the name under its icon, and what the system's list of apps says.
set(DRELS_APP_SHORT_NAME "DRELs")
set(DRELS_APP_DESCRIPTION "Screen toy: two worm creatures crawl over a 16-colour screen, race for feed points and now and then chase each other to mate.")
file(READ ${CMAKE_CURRENT_LIST_DIR}/text_en.html DRELS_TEXT)
