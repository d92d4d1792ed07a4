/*
 * Checks that an error made from a server code keeps that code and shows it in its text.
 */
#include <gtest/gtest.h>

#include "biz/Error.h"

using namespace vostra;
using namespace biz;

TEST(BizError, CreateErrCodeCarriesTheServersCode) {
  Ref<IError> error = TBizError::CreateErrCode("E0000005");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->OError()->Code(), ecCustom);
  IBizError biz = TBizError::From(error);
  ASSERT_TRUE(biz);
  EXPECT_EQ(biz->BizCode(), becServerActionError);
  EXPECT_EQ(biz->ActionErrCode(), "E0000005");
  EXPECT_NE(biz->ToString().find("E0000005"), std::string::npos);
  EXPECT_NE(biz->ToString().find("81000000"), std::string::npos);

  // An ordinary error with the same code and text is not converted, and null gives null.
  EXPECT_FALSE(TBizError::From(TError::Make(ecCustom, "E0000005")));
  EXPECT_FALSE(TBizError::From(nullptr));
}
