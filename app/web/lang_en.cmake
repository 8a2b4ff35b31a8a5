# The English page's own texts.
set(DRELS_TITLE "DRELs")
set(DRELS_OTHER_TITLE "Nederlands (drels2)")
set(DRELS_DOWNLOAD "Download DRELS.txt")
set(DRELS_WORLDS "Your worlds")
set(DRELS_FULL_SCREEN "Full screen (Alt+Enter)")
set(DRELS_KEYS_TOGGLE "Keys on the screen")
set(DRELS_PICTURE "The worms' world: click or tap it for a key press")
set(DRELS_LOADING "Loading …")
set(DRELS_ENDED "has ended")
set(DRELS_RELOAD "Reload the page to start it again.")
# As an installed app: the name under its icon, and what the system's list of apps says.
set(DRELS_APP_SHORT_NAME "DRELs")
set(DRELS_APP_DESCRIPTION "Screen toy: two worm creatures crawl over a 16-colour screen, race for feed points and now and then chase each other to mate.")
set(DRELS_HINT_START "Press a key, or click or tap the picture: that ends a countdown, and then the keys steer the worms.")
set(DRELS_HINT_AWAY "Click or tap the picture to give the keys back to DRELs.")
set(DRELS_KEYS_KEPT
    "This browser keeps F5 (it reloads the page, and the world is lost) and F11 for itself: use the keys F5 and F11 of the screen.")
set(DRELS_STORAGE_REFUSED
    "This browser keeps nothing for this page, so DRELS.txt cannot be written: the end of a world will stop the program")
set(DRELS_STORAGE_FULL
    "The storage that this browser keeps for this page is full (or has no room left for a line), so DRELS.txt cannot be written: the end of a world will stop the program")
set(DRELS_DOWNLOAD_REFUSED
    "There is no DRELS.txt to download: this browser keeps nothing for this page.")
set(DRELS_DOWNLOAD_EMPTY "DRELS.txt is still empty: a line is added to it at the end of every world.")
file(READ ${CMAKE_CURRENT_LIST_DIR}/keys_en.html DRELS_KEYS)
file(READ ${CMAKE_CURRENT_LIST_DIR}/text_en.html DRELS_TEXT)
