#pragma once

#include <string>
#include <string_view>

namespace drels {

// A text file kept in the browser's storage (localStorage), one per program, so that it
// survives a reload: `storageName` is the program's own name, so the builds keep their files
// apart.
class WebStorageFile {
 public:
  WebStorageFile(std::string storageName, std::string fileName);

  // Adds `bytes` at the end of the stored file in one step, so the file never holds part of
  // them. False, with the browser's reason in `error`, when the storage refused.
  bool Append(std::string_view bytes, std::string& error);
  // Makes every link of the page with the attribute data-file="<fileName>" download the file
  // as it stands.
  void OfferDownload();

 private:
  std::string key_;
  std::string fileName_;
};

}  // namespace drels
