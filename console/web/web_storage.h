#pragma once

#include <memory>
#include <string>

#include "console/text_store.h"

namespace drels {

// The program's text files kept in the browser's storage (localStorage), so that they survive a
// reload: each under the key "<program>/<file>", so that the builds keep theirs apart, its bytes
// as a string of characters 0 to 255, one for each byte.
class WebStore final : public TextStore {
 public:
  explicit WebStore(std::string programName);

  std::unique_ptr<StoredFile> OpenForAppending(const std::string& name,
                                               std::string& error) override;
  // "<name> in this browser's storage".
  std::string WhereIs(const std::string& name) override;

  // Makes every link of the page with the attribute data-file="<file>" download that file of
  // this program as it stands when clicked.
  void OfferDownloads();

 private:
  std::string programName_;
};

}  // namespace drels
