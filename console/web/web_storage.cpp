#include "console/web/web_storage.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

// The page's side, in JavaScript. An operation that the browser refuses returns 0 (or -1) and
// leaves the browser's reason in Module.drelsStorageError, for drels_storage_error.
// clang-format off
EM_JS(char*, drels_storage_error, (), {
  const message = String(Module.drelsStorageError || "the browser gave no reason");
  const size = lengthBytesUTF8(message) + 1;
  const out = _malloc(size);
  stringToUTF8(message, out, size);
  return out;
});

// The storage, where the page may use it: a browser may keep none, or refuse it to the page
// (blocked site data), which it says by throwing at the first use.
EM_JS(int, drels_storage_check, (), {
  try {
    if (!globalThis.localStorage) throw new Error("this browser keeps no local storage");
    return localStorage.length >= 0 ? 1 : 0;
  } catch (e) {
    Module.drelsStorageError = (e && e.message) || e;
    return 0;
  }
});

// The stored file's length, and in *lineOpen whether its last line has no line end; -1 when
// the storage cannot be read.
EM_JS(double, drels_storage_end, (const char* key, int* lineOpen), {
  try {
    const text = localStorage.getItem(UTF8ToString(key)) || "";
    HEAP32[lineOpen >> 2] = text.length > 0 && !text.endsWith("\n") ? 1 : 0;
    return text.length;
  } catch (e) {
    Module.drelsStorageError = (e && e.message) || e;
    return -1;
  }
});

// Adds the bytes at the end of the stored file: read again just before one setItem, so that
// another page of the same program that wrote meanwhile loses nothing, and the storage holds
// either all of the bytes or none of them.
EM_JS(int, drels_storage_append, (const char* key, const char* bytes, int length), {
  try {
    let text = "";
    for (let i = 0; i < length; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
    const name = UTF8ToString(key);
    localStorage.setItem(name, (localStorage.getItem(name) || "") + text);
    return 1;
  } catch (e) {
    Module.drelsStorageError = (e && e.message) || e;
    return 0;
  }
});

// Says at once when the page may keep no files (Module.onStorageRefused(reason, full)): when
// the storage cannot be read, or refuses a write of a whole record's worth (a browser's private
// mode may read but write nothing; a full storage, or one with less room left than a record,
// takes no more: `full` is then true), so that the first world's end does not find out. Makes the links download what is stored, which a
// storage that refuses writes may still hold. A download that would be empty says why instead
// (Module.onDownloadRefused("refused" or "empty"), and "" when a link gives its file). The
// stored text holds the program's bytes as characters 0 to 255; a text with characters above
// those was not written byte by byte (another page, the browser's tools) and is downloaded as
// UTF-8, so that no character is cut to a byte.
EM_JS(void, drels_storage_offer, (const char* program), {
  const prefix = UTF8ToString(program) + "/";
  // A record's line: 55 characters and CR LF.
  const record = " ".repeat(55) + String.fromCharCode(13, 10);
  let full = false;
  // Why the storage cannot be read (or, with `write`, take a record): null when it can.
  const refused = (write) => {
    try {
      if (!globalThis.localStorage) return "this browser keeps no local storage";
      localStorage.getItem(prefix);
      if (write) {
        const probe = prefix + "storage-check";
        localStorage.setItem(probe, record);
        localStorage.removeItem(probe);
      }
      return null;
    } catch (e) {
      // Chromium and WebKit name it QuotaExceededError, Firefox NS_ERROR_DOM_QUOTA_REACHED.
      const name = String((e && e.name) || "");
      full = write && (name === "QuotaExceededError" || name === "NS_ERROR_DOM_QUOTA_REACHED" ||
                       (e && e.code === 22));
      return String((e && e.message) || e);
    }
  };
  const reason = refused(true);
  if (reason !== null && typeof Module.onStorageRefused === "function") {
    Module.onStorageRefused(reason, full);
  }
  const encode = (text) => {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
      const code = text.charCodeAt(i);
      if (code > 255) return new TextEncoder().encode(text);
      bytes[i] = code;
    }
    return bytes;
  };
  for (const link of document.querySelectorAll("a[data-file]")) {
    const file = link.dataset.file;
    let url = null;
    link.download = file;
    link.addEventListener("click", (event) => {
      let text = null;
      const why = refused(false);
      if (why === null) {
        try { text = localStorage.getItem(prefix + file); } catch (e) {}
      }
      if (!text) {
        event.preventDefault();
        if (typeof Module.onDownloadRefused === "function") {
          Module.onDownloadRefused(why === null ? "empty" : "refused");
        }
        return;
      }
      if (typeof Module.onDownloadRefused === "function") Module.onDownloadRefused("");
      if (url) URL.revokeObjectURL(url);
      url = URL.createObjectURL(new Blob([encode(text)], {type: "text/plain"}));
      link.href = url;
    });
  }
});
// clang-format on

namespace drels {
namespace {

std::string StorageError() {
  char* reason = drels_storage_error();
  std::string error = reason;
  std::free(reason);
  return error;
}

// One file of the storage. The storage cannot reserve room nor cut a file back, and each write
// is one setItem that keeps all of it or nothing, so there is nothing to reserve, take back or
// abandon.
class StoredItem final : public StoredFile {
 public:
  explicit StoredItem(std::string key) : key_(std::move(key)) {}

  bool FindEnd(std::size_t /*bytes*/, End& end, std::string& error) override {
    int lineOpen = 0;
    const double size = drels_storage_end(key_.c_str(), &lineOpen);
    if (size < 0) {
      error = StorageError();
      return false;
    }
    end.size = static_cast<std::int64_t>(size);
    end.lineOpen = lineOpen != 0;
    end.canTakeBack = false;
    return true;
  }
  bool Reserve(const End& /*end*/, std::size_t /*bytes*/, std::string& /*error*/) override {
    return true;
  }
  long long Write(std::string_view bytes, std::string& error) override {
    if (drels_storage_append(key_.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0) {
      return static_cast<long long>(bytes.size());
    }
    error = StorageError();
    return -1;
  }
  std::string ShortWriteReason(std::int64_t /*size*/) override { return ""; }
  bool TakeBack(const End& /*end*/, long long /*written*/) override { return false; }
  bool Close(std::string& /*error*/) override { return true; }
  void Abandon() override {}

 private:
  std::string key_;
};

}  // namespace

WebStore::WebStore(std::string programName) : programName_(std::move(programName)) {}

std::unique_ptr<StoredFile> WebStore::OpenForAppending(const std::string& name,
                                                       std::string& error) {
  if (drels_storage_check() == 0) {
    error = StorageError();
    return nullptr;
  }
  return std::make_unique<StoredItem>(programName_ + "/" + name);
}

std::string WebStore::WhereIs(const std::string& name) {
  return name + " in this browser's storage";
}

void WebStore::OfferDownloads() {
  drels_storage_offer(programName_.c_str());
}

}  // namespace drels
