#include "console/web/web_storage.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

// The page's side, in JavaScript.
// clang-format off
EM_JS(char*, drels_storage_append, (const char* key, const char* bytes, int length), {
  try {
    let text = "";
    for (let i = 0; i < length; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
    const storage = globalThis.localStorage;
    if (!storage) throw new Error("this browser keeps no local storage");
    const name = UTF8ToString(key);
    // Read again just before writing, so that another page of the same program writing
    // meanwhile loses nothing.
    storage.setItem(name, (storage.getItem(name) || "") + text);
    return 0;
  } catch (e) {
    const message = String((e && e.message) || e);
    const size = lengthBytesUTF8(message) + 1;
    const out = _malloc(size);
    stringToUTF8(message, out, size);
    return out;
  }
});

EM_JS(void, drels_storage_offer, (const char* key, const char* fileName), {
  const name = UTF8ToString(key);
  const file = UTF8ToString(fileName);
  let url = null;
  for (const link of document.querySelectorAll("a[data-file]")) {
    if (link.dataset.file !== file) continue;
    link.download = file;
    link.addEventListener("click", () => {
      let text = "";
      try { text = (globalThis.localStorage && localStorage.getItem(name)) || ""; } catch (e) {}
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      if (url) URL.revokeObjectURL(url);
      url = URL.createObjectURL(new Blob([bytes], {type: "text/plain"}));
      link.href = url;
    });
  }
});
// clang-format on

namespace drels {
namespace {

// The file's bytes are kept as a string of characters 0 to 255, one for each byte.

}  // namespace

WebStorageFile::WebStorageFile(std::string storageName, std::string fileName)
    : key_(std::move(storageName) + "/" + fileName), fileName_(std::move(fileName)) {}

bool WebStorageFile::Append(std::string_view bytes, std::string& error) {
  char* failure = drels_storage_append(key_.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  if (failure == nullptr) return true;
  error = failure;
  std::free(failure);
  return false;
}

void WebStorageFile::OfferDownload() {
  drels_storage_offer(key_.c_str(), fileName_.c_str());
}

}  // namespace drels
