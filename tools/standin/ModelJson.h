#pragma once

#include <filesystem>
#include <string>

#include "tools/standin/Model.h"
#include "tools/standin/SeedJson.h"

namespace standin {

// The model from a parsed seed (format in docs/standin.md). Setup files of the
// version list are read from aInstallFolder for their digests; the mails of
// inquiries and cloud mails must be files of aMailFolder. Raises
// ESeedError naming the seed and the JSON path of any fault.
// aPasswordIterations stretches the digests of the seed's passwords.
TModel ModelFromSeed(const TJSONValue& aSeed, const std::string& aSeedName,
                     const std::filesystem::path& aInstallFolder,
                     const std::filesystem::path& aMailFolder, int aPasswordIterations);

// What a state file keeps of the model: the users with all they own, the
// used invitation codes, the uploads, and what the mail service and the
// inquiry actions received (mail accounts, sent mails, read states, receipts).
TJSONValue StateOf(const TModel& aModel);
// Puts a state over a model made from the seed; raises ESeedError naming the
// state file and the JSON path of any fault.
void ApplyState(TModel& aModel, const TJSONValue& aState, const std::string& aStateName);

// An inquiry as the seed and the state write it (its mails named by file).
TJSONValue InquiryJson(const TInquiry& aInquiry);
// A cloud mail as the seed and the state write it (its mails named by file).
TJSONValue CloudMailJson(const TCloudMail& aMail);

}  // namespace standin
