/*
 * Cuts both ends of the range in the constructor, so the getters can return the fields unchanged.
 */
#include "inquiry/server/Pop3NoTranslateOpertionImpl.h"

namespace inquiry {

TRcPop3NoTranslateOpertionImpl::TRcPop3NoTranslateOpertionImpl(vostra::TDateTime aBeginDate,
                                                               vostra::TDateTime aEndDate)
    : FBeginDate(aBeginDate.DateOf()), FEndDate(aEndDate.DateOf()) {}

}  // namespace inquiry
