/*
 * Exercises the error object that callers hand back through an optional PtrError slot, the
 * exception it can carry and the text for its code. Errors start with a count of one, go into the
 * slot or are dropped when the slot pointer is null, and are read back through OError. Codes
 * without a name are expected to give a placeholder.
 */
#include <gtest/gtest.h>

#include "framework/core/Exception.h"
#include "framework/error/Error.h"

using namespace vostra;

TEST(Error, HasErrorOfNilEmptyAndStored) {
  EXPECT_FALSE(TError::HasError(static_cast<PtrError>(nullptr)));
  Ref<IError> slot;
  EXPECT_FALSE(TError::HasError(&slot));
  TError::SetError(&slot, TError::Make(ecParamError));
  EXPECT_TRUE(TError::HasError(&slot));
  EXPECT_EQ(slot->OError()->Code(), ecParamError);
}

TEST(Error, SetErrorResultWithNilPointerReturnsTheValueAndDropsTheError) {
  Ref<IError> error = TError::Make(ecInnerError, "dropped");
  TError* object = error->OError();
  EXPECT_EQ(object->RefCount(), 1);
  EXPECT_EQ(TError::SetErrorResult<int>(0, nullptr, error), 0);
  EXPECT_EQ(object->RefCount(), 1);  // nothing kept it

  Ref<IError> slot;
  EXPECT_EQ(TError::SetErrorResult<bool>(false, &slot, error), false);
  // The slot holds the very object that was passed in, not a copy, so pointers are compared.
  EXPECT_EQ(slot.get(), error.get());
}

TEST(Error, ConstructorsTable) {
  Exception convert("'x' is not a valid integer value", "EConvertError");
  std::runtime_error plain("plain failure");

  auto codeOnly = MakeRef<TError>(ecHttpTimeOut);
  EXPECT_EQ(codeOnly->Code(), ecHttpTimeOut);
  EXPECT_EQ(codeOnly->Message(), "");
  EXPECT_EQ(codeOnly->Error(), nullptr);

  auto withMessage = MakeRef<TError>(ecInnerError, "context");
  EXPECT_EQ(withMessage->Message(), "context");
  EXPECT_EQ(withMessage->Error(), nullptr);

  auto fromException = MakeRef<TError>(ecInnerError, convert);
  ASSERT_NE(fromException->Error(), nullptr);
  EXPECT_EQ(fromException->Message(), "");
  EXPECT_EQ(fromException->Error()->ExceptionClassName(), "EConvertError");
  EXPECT_EQ(fromException->Error()->ExceptionMessage(), "'x' is not a valid integer value");

  auto general = MakeRef<TError>(ecHttpQueryError, "post failed", &plain);
  EXPECT_EQ(general->Message(), "post failed");
  // The expected class name has no std:: qualifier. The cause goes in by pointer, so nullptr can
  // stand for no cause, as in the next case.
  EXPECT_EQ(general->Error()->ExceptionClassName(), "runtime_error");

  auto nilException = MakeRef<TError>(ecHttpQueryError, "no cause", nullptr);
  EXPECT_EQ(nilException->Error(), nullptr);
}

TEST(Error, CodeNames) {
  EXPECT_EQ(ErrorCodeName(ecInnerError), "ecInnerError");
  EXPECT_EQ(ErrorCodeName(ecHttpFormatError), "ecHttpFormatError");
  // A code without a name gives a fixed text instead of raising.
  EXPECT_EQ(ErrorCodeName(0x80001003), "[????]");
  EXPECT_EQ(ErrorCodeName(0x80001005), "[????]");
}
