# The English page's own texts.
set(DRELS_TITLE "DRELs")
set(DRELS_OTHER_TITLE "Nederlands (drels2)")
set(DRELS_DOWNLOAD "Download DRELS.txt")
set(DRELS_FULL_SCREEN "Full screen (Alt+Enter)")
set(DRELS_LOADING "Loading …")
set(DRELS_ENDED "has ended")
set(DRELS_RELOAD "Reload the page to start it again.")
file(READ ${CMAKE_CURRENT_LIST_DIR}/text_en.html DRELS_TEXT)
