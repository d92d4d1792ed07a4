/*
 * Hands the base worker the file name, version and entity classes.
 */
#include "biz/dal/AppDbWorker.h"

namespace biz {

TAppDbWorker::TAppDbWorker(const std::string& aFileName)
    : TDbWorker(aFileName, kVersion, Entitys<TDict, TAccount, TIndustry>()) {}

}  // namespace biz
