#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "biz/product/Product.h"
#include "framework/arc/ArcObject.h"
#include "framework/core/Exception.h"
#include "framework/core/Types.h"
#include "framework/manager/DetailPrintable.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace vostra {
class TRegex;
}

namespace biz {

// The kind of a property rule.
enum TProductPropertyRuleType {
  pprtString,
  pprtCurrency,
  pprtDateTime,
  pprtImageList,
  pprtList,
  pprtComboList
};

// How the product editor presents a property; pprsProductModel and pprsFile
// also change what a string value may be.
enum TProductPropertyRuleStyle {
  pprsNormal,
  pprsProductModel,
  pprsProductIndustry,
  pprsProductGroup,
  pprsImage,
  pprsFile,
  pprsComboListComplex
};

// The kind's display name ("字符串", ...).
std::string ProductPropertyRuleTypeTitle(TProductPropertyRuleType aType);
// The enumeration names ("pprtString", "pprsNormal", ...).
std::string ProductPropertyRuleTypeName(TProductPropertyRuleType aType);
std::string ProductPropertyRuleStyleName(TProductPropertyRuleStyle aStyle);

// A call the rules do not allow (a nil product, an operation the kind does
// not offer, a rule table that does not hold together).
class EProductRule : public vostra::Exception {
 public:
  explicit EProductRule(std::string aMessage) : Exception(std::move(aMessage), "EProductRule") {}

 protected:
  EProductRule(std::string aMessage, std::string aClassName)
      : Exception(std::move(aMessage), std::move(aClassName)) {}
};

// A value that breaks the rule; the editor shows its message.
class EProductRuleNoMatch : public EProductRule {
 public:
  explicit EProductRuleNoMatch(std::string aMessage)
      : EProductRule(std::move(aMessage), "EProductRuleNoMatch") {}
};

class TProductPropertyRule;

class IProductPropertyRule : public virtual vostra::IArcObject {
 public:
  virtual TProductPropertyRule* OProductPropertyRule() = 0;
};

// How one property of a product is shown, edited and checked. Values are the
// raw texts of TProduct::Propertys under Id. Every operation on a value
// raises EProductRule for a nil product; VerifyRawValue never raises.
class TProductPropertyRule : public vostra::TArcObject,
                             public virtual IProductPropertyRule,
                             public virtual vostra::IDetailPrintable,
                             public virtual vostra::ITitlePrintable {
 public:
  std::string Id;  // the key in TProduct::Propertys and the member name on the wire
  TProductPropertyRuleStyle Style = pprsNormal;
  std::string AssociationRuleId;  // id of a related property rule
  bool VerifyNeed = false;        // the product manager checks this property
  bool EditNeed = false;          // the editor shows it for editing
  std::string Caption;            // label,
  std::string Hint;               // tooltip
  std::string InputHint;          // and placeholder of the input field

  TProductPropertyRule* OProductPropertyRule() override { return this; }
  TProductPropertyRuleType Type() const { return GetType(); }

  virtual TProductPropertyRuleType GetType() const = 0;
  // The value under Id; empty when there is none.
  virtual std::string GetRawValue(const vostra::Ref<IProduct>& aProduct) const;
  // Adds or replaces the value under Id, unchecked.
  virtual void SetRawValue(const vostra::Ref<IProduct>& aProduct, const std::string& aValue);
  // These raise EProductRule kTextRuleNotSupported unless the kind offers them.
  virtual std::string GetAsString(const vostra::Ref<IProduct>& aProduct);
  virtual void SetAsString(const vostra::Ref<IProduct>& aProduct, const std::string& aValue);
  virtual int GetAsInteger(const vostra::Ref<IProduct>& aProduct);
  virtual void SetAsInteger(const vostra::Ref<IProduct>& aProduct, int aValue);
  // The product's value keeps the rule; never raises.
  virtual bool VerifyRawValue(const vostra::Ref<IProduct>& aProduct);
  void Clear(const vostra::Ref<IProduct>& aProduct) { SetRawValue(aProduct, std::string()); }

  // The label (Id, or "Caption(Id)"), the kind's display name and the style:
  // "%s  (%s, %s)".
  std::string TitleString() override;
  // "{", the rule's properties one per line, "}".
  std::string DetailString() override;

  VOSTRA_ARC_CLASS_INFO(TProductPropertyRule)

 protected:
  ~TProductPropertyRule() override = default;
  // The product's dictionary; raises kTextRuleNilProduct for nil.
  static TProduct& ProductOf(const vostra::Ref<IProduct>& aProduct);
};

VOSTRA_BEGIN_CLASS_INFO(TProductPropertyRule)
VOSTRA_PROPERTY(Id)
VOSTRA_GETTER("Type",
              [](const TProductPropertyRule& r) { return ProductPropertyRuleTypeName(r.Type()); })
VOSTRA_GETTER("Style",
              [](const TProductPropertyRule& r) { return ProductPropertyRuleStyleName(r.Style); })
VOSTRA_PROPERTY(AssociationRuleId)
VOSTRA_PROPERTY(VerifyNeed)
VOSTRA_PROPERTY(EditNeed)
VOSTRA_PROPERTY(Caption)
VOSTRA_PROPERTY(Hint)
VOSTRA_PROPERTY(InputHint)
VOSTRA_END_CLASS_INFO()

// --- Text -----------------------------------------------------------------

class TProductStringPropertyRule;

class IProductStringPropertyRule : public virtual vostra::IArcObject {
 public:
  virtual TProductStringPropertyRule* OProductStringPropertyRule() = 0;
};

// A text. Lengths count UTF-16 units; with style pprsFile, Length is the
// largest size in bytes of a chosen local file instead.
class TProductStringPropertyRule : public TProductPropertyRule,
                                   public virtual IProductStringPropertyRule {
 public:
  static constexpr int kMinLineNum = 1;
  static constexpr int kMaxLineNum = 100;

  int Length = 0;  // 0 or less: no limit
  bool MustInput = false;

  TProductStringPropertyRule* OProductStringPropertyRule() override { return this; }
  TProductPropertyRuleType GetType() const override { return pprtString; }

  // Lines of the input field, kept within kMinLineNum .. kMaxLineNum.
  int LineNum() const { return FLineNum; }
  void SetLineNum(int aLineNum);
  // The validation pattern; empty accepts anything. A value matches when the
  // pattern finds a non-empty match anywhere in it (anchored only where the
  // pattern says so); a pattern that fails counts as no match.
  const std::string& Regex() const { return FRegex; }
  void SetRegex(const std::string& aRegex);
  bool MatchesRegex(const std::string& aValue) const;

  // The value, cut to Length units (never inside a character) except for files.
  std::string GetAsString(const vostra::Ref<IProduct>& aProduct) override;
  // Raises EProductRuleNoMatch: kTextRuleMustInput, kTextRuleNoMatch,
  // kTextRuleTooLong, or kTextRuleTooLarge for a chosen file over Length bytes.
  void SetAsString(const vostra::Ref<IProduct>& aProduct, const std::string& aValue) override;
  bool VerifyRawValue(const vostra::Ref<IProduct>& aProduct) override;

  VOSTRA_ARC_CLASS_INFO(TProductStringPropertyRule)

 protected:
  ~TProductStringPropertyRule() override = default;

 private:
  // The size of a file the user chose when it is over Length bytes.
  bool IsChosenFileTooLarge(const std::string& aValue) const;

  int FLineNum = kMinLineNum;
  std::string FRegex;
  std::shared_ptr<const vostra::TRegex> FCompiled;
};

VOSTRA_BEGIN_CLASS_INFO(TProductStringPropertyRule)
VOSTRA_PARENT(TProductPropertyRule)
VOSTRA_PROPERTY(Length)
VOSTRA_GETTER("LineNum", [](const TProductStringPropertyRule& r) { return r.LineNum(); })
VOSTRA_GETTER("Regex", [](const TProductStringPropertyRule& r) { return r.Regex(); })
VOSTRA_PROPERTY(MustInput)
VOSTRA_END_CLASS_INFO()

// --- Currency -------------------------------------------------------------

class TProductCurrencyPropertyRule;

class IProductCurrencyPropertyRule : public virtual vostra::IArcObject {
 public:
  virtual TProductCurrencyPropertyRule* OProductCurrencyPropertyRule() = 0;
};

// A decimal number, written with "." whatever the user's locale. The setters
// check nothing; VerifyRawValue checks Decimal, Min and Max (inclusive).
class TProductCurrencyPropertyRule : public TProductPropertyRule,
                                     public virtual IProductCurrencyPropertyRule {
 public:
  static constexpr int kMaxDecimal = 4;

  vostra::TCurrency Max;
  vostra::TCurrency Min;
  bool MustInput = false;

  TProductCurrencyPropertyRule* OProductCurrencyPropertyRule() override { return this; }
  TProductPropertyRuleType GetType() const override { return pprtCurrency; }

  // Digits allowed after the point, kept within 0 .. kMaxDecimal.
  int Decimal() const { return FDecimal; }
  void SetDecimal(int aDecimal);

  // 0 when the value is no number.
  vostra::TCurrency GetAsCurrency(const vostra::Ref<IProduct>& aProduct) const;
  double GetAsDouble(const vostra::Ref<IProduct>& aProduct) const;
  // 0 unless the value is a whole number without a point.
  int GetAsInteger(const vostra::Ref<IProduct>& aProduct) override;
  void SetAsCurrency(const vostra::Ref<IProduct>& aProduct, vostra::TCurrency aValue);
  // Rounded to a currency first.
  void SetAsDouble(const vostra::Ref<IProduct>& aProduct, double aValue);
  void SetAsInteger(const vostra::Ref<IProduct>& aProduct, int aValue) override;
  bool VerifyRawValue(const vostra::Ref<IProduct>& aProduct) override;

  VOSTRA_ARC_CLASS_INFO(TProductCurrencyPropertyRule)

 protected:
  ~TProductCurrencyPropertyRule() override = default;

 private:
  int FDecimal = 0;
};

VOSTRA_BEGIN_CLASS_INFO(TProductCurrencyPropertyRule)
VOSTRA_PARENT(TProductPropertyRule)
VOSTRA_PROPERTY(Max)
VOSTRA_PROPERTY(Min)
VOSTRA_PROPERTY(MustInput)
VOSTRA_GETTER("Decimal", [](const TProductCurrencyPropertyRule& r) { return r.Decimal(); })
VOSTRA_END_CLASS_INFO()

// --- Date and time --------------------------------------------------------

class TProductDateTimePropertyRule;

class IProductDateTimePropertyRule : public virtual vostra::IArcObject {
 public:
  virtual TProductDateTimePropertyRule* OProductDateTimePropertyRule() = 0;
};

// A point in time, kept as Unix milliseconds (UTC) in decimal text.
class TProductDateTimePropertyRule : public TProductPropertyRule,
                                     public virtual IProductDateTimePropertyRule {
 public:
  TProductDateTimePropertyRule* OProductDateTimePropertyRule() override { return this; }
  TProductPropertyRuleType GetType() const override { return pprtDateTime; }

  // Whole seconds of the stored time, as UTC; 0 when the value is no integer
  // or lies outside the years 1 to 9999.
  vostra::TDateTime GetAsDateTime(const vostra::Ref<IProduct>& aProduct) const;
  // aValue taken as UTC, in whole seconds, times 1000.
  void SetAsDateTime(const vostra::Ref<IProduct>& aProduct, vostra::TDateTime aValue);

  VOSTRA_ARC_CLASS_INFO(TProductDateTimePropertyRule)

 protected:
  ~TProductDateTimePropertyRule() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TProductDateTimePropertyRule)
VOSTRA_PARENT(TProductPropertyRule)
VOSTRA_END_CLASS_INFO()

// --- Pictures -------------------------------------------------------------

class TProductImageListPropertyRule;

class IProductImageListPropertyRule : public virtual vostra::IArcObject {
 public:
  virtual TProductImageListPropertyRule* OProductImageListPropertyRule() = 0;
};

// Picture addresses or chosen local picture files, joined by ";".
class TProductImageListPropertyRule : public TProductPropertyRule,
                                      public virtual IProductImageListPropertyRule {
 public:
  int Max = 0;  // number of pictures, inclusive
  int Min = 0;

  TProductImageListPropertyRule* OProductImageListPropertyRule() override { return this; }
  TProductPropertyRuleType GetType() const override { return pprtImageList; }

  // The value split at ";" (nothing for the empty value).
  vostra::TStringList GetAsUrlArray(const vostra::Ref<IProduct>& aProduct) const;
  void SetAsUrlArray(const vostra::Ref<IProduct>& aProduct, const vostra::TStringList& aUrls);
  // Between Min and Max pictures, none empty, and every chosen local file a
  // ".jpg", ".jpeg", ".png" or ".gif".
  bool VerifyRawValue(const vostra::Ref<IProduct>& aProduct) override;

  VOSTRA_ARC_CLASS_INFO(TProductImageListPropertyRule)

 protected:
  ~TProductImageListPropertyRule() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TProductImageListPropertyRule)
VOSTRA_PARENT(TProductPropertyRule)
VOSTRA_PROPERTY(Max)
VOSTRA_PROPERTY(Min)
VOSTRA_END_CLASS_INFO()

// --- List -----------------------------------------------------------------

class TProductListPropertyRule;

class IProductListPropertyRule : public virtual vostra::IArcObject {
 public:
  virtual TProductListPropertyRule* OProductListPropertyRule() = 0;
};

// Items joined by ",".
class TProductListPropertyRule : public TProductPropertyRule,
                                 public virtual IProductListPropertyRule {
 public:
  TProductListPropertyRule* OProductListPropertyRule() override { return this; }
  TProductPropertyRuleType GetType() const override { return pprtList; }

  // The value split at "," (nothing for the empty value).
  vostra::TStringList GetAsStringLists(const vostra::Ref<IProduct>& aProduct) const;
  // The first item; empty when there is none.
  std::string GetAsStringFirstItem(const vostra::Ref<IProduct>& aProduct) const;

  VOSTRA_ARC_CLASS_INFO(TProductListPropertyRule)

 protected:
  ~TProductListPropertyRule() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TProductListPropertyRule)
VOSTRA_PARENT(TProductPropertyRule)
VOSTRA_END_CLASS_INFO()

// --- Choice from a list ---------------------------------------------------

class TProductComboListPropertyRule;

class IProductComboListPropertyRule : public virtual vostra::IArcObject {
 public:
  virtual TProductComboListPropertyRule* OProductComboListPropertyRule() = 0;
};

// One of Lists, or with CanEdit any text. Positions count in Lists (compared
// exactly); CaptionLists gives the shown captions by position.
class TProductComboListPropertyRule : public TProductPropertyRule,
                                      public virtual IProductComboListPropertyRule {
 public:
  bool CanEdit = false;  // free text allowed besides the list
  vostra::TStringList Lists;
  vostra::TStringList CaptionLists;

  TProductComboListPropertyRule* OProductComboListPropertyRule() override { return this; }
  TProductPropertyRuleType GetType() const override { return pprtComboList; }

  // The position of the first entry equal to aText; -1 when none.
  int IndexOf(const std::string& aText) const;
  // The caption of each entry, or the entry itself where captions run out.
  vostra::TStringList GetCaptionLists() const;
  vostra::TStringList GetLists() const { return Lists; }

  // The position of the value.
  int GetAsInteger(const vostra::Ref<IProduct>& aProduct) override;
  // The listed entry; an unlisted value only with CanEdit, else empty.
  std::string GetAsString(const vostra::Ref<IProduct>& aProduct) override;
  // Raises EProductRuleNoMatch kTextRuleOutOfRange outside the list.
  void SetAsInteger(const vostra::Ref<IProduct>& aProduct, int aIndex) override;
  // Raises EProductRuleNoMatch kTextRuleInvalidValue for an unlisted value
  // unless CanEdit.
  void SetAsString(const vostra::Ref<IProduct>& aProduct, const std::string& aValue) override;
  bool VerifyRawValue(const vostra::Ref<IProduct>& aProduct) override;

  VOSTRA_ARC_CLASS_INFO(TProductComboListPropertyRule)

 protected:
  ~TProductComboListPropertyRule() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TProductComboListPropertyRule)
VOSTRA_PARENT(TProductPropertyRule)
VOSTRA_PROPERTY(CanEdit)
VOSTRA_PROPERTY(Lists)
VOSTRA_PROPERTY(CaptionLists)
VOSTRA_END_CLASS_INFO()

// --- The rule of a product ------------------------------------------------

class TProductRule;

class IProductRule : public virtual vostra::IArcObject {
 public:
  virtual TProductRule* OProductRule() = 0;
};

// What the properties of a product are: its property rules in order, and
// the ids of the properties that play a fixed role.
class TProductRule : public vostra::TArcObject,
                     public virtual IProductRule,
                     public virtual vostra::ITitlePrintable {
 public:
  std::string Code;
  std::string Name;
  vostra::TStringList ClassIds;  // the product classes the rule serves
  std::string NameRuleId;
  std::string CreateDateRuleId;
  std::string UploadDateRuleId;
  std::string StateRuleId;
  std::string OrginUrlRuleId;
  std::string ImageRuleId;
  std::string GroupNameRuleId;
  std::string PlatformsRuleId;
  std::string FenxiaoPlatformsRuleId;
  std::string ClassIdRuleId;

  TProductRule* OProductRule() override { return this; }

  // The property rules of the roles; nil when the id is not in the rule.
  vostra::Ref<IProductPropertyRule> NameRule() const { return RuleOf(NameRuleId); }
  vostra::Ref<IProductPropertyRule> CreateDateRule() const { return RuleOf(CreateDateRuleId); }
  vostra::Ref<IProductPropertyRule> UploadDateRule() const { return RuleOf(UploadDateRuleId); }
  vostra::Ref<IProductPropertyRule> StateRule() const { return RuleOf(StateRuleId); }
  vostra::Ref<IProductPropertyRule> OrginUrlRule() const { return RuleOf(OrginUrlRuleId); }
  vostra::Ref<IProductPropertyRule> ImageRule() const { return RuleOf(ImageRuleId); }
  vostra::Ref<IProductPropertyRule> GroupNameRule() const { return RuleOf(GroupNameRuleId); }
  vostra::Ref<IProductPropertyRule> PlatformsRule() const { return RuleOf(PlatformsRuleId); }
  vostra::Ref<IProductPropertyRule> FenxiaoPlatformsRule() const {
    return RuleOf(FenxiaoPlatformsRuleId);
  }
  vostra::Ref<IProductPropertyRule> ClassIdRule() const { return RuleOf(ClassIdRuleId); }

  int Count() const { return static_cast<int>(FRules.size()); }
  // Appends a property rule. Raises EProductRule for nil and for a second
  // rule of one id (the rule stays as it was).
  void AddProductPropertyRule(const vostra::Ref<IProductPropertyRule>& aPropertyRule);
  // The rule at a position; raises std::out_of_range outside 0 .. Count-1.
  vostra::Ref<IProductPropertyRule> GetPropertyRule(int aIndex) const;
  // The position of an id (compared exactly); -1 when absent.
  int IndexOf(const std::string& aId) const;
  // Nil when absent.
  vostra::Ref<IProductPropertyRule> RuleOf(const std::string& aId) const;

  std::string TitleString() override { return Name; }

  VOSTRA_ARC_CLASS_INFO(TProductRule)

 protected:
  ~TProductRule() override = default;

 private:
  std::vector<vostra::Ref<IProductPropertyRule>> FRules;
  std::unordered_map<std::string, int> FIndex;
};

VOSTRA_BEGIN_CLASS_INFO(TProductRule)
VOSTRA_PROPERTY(Code)
VOSTRA_PROPERTY(Name)
VOSTRA_PROPERTY(ClassIds)
VOSTRA_PROPERTY(NameRuleId)
VOSTRA_GETTER("NameRule", [](const TProductRule& r) { return r.NameRule(); })
VOSTRA_PROPERTY(CreateDateRuleId)
VOSTRA_GETTER("CreateDateRule", [](const TProductRule& r) { return r.CreateDateRule(); })
VOSTRA_PROPERTY(UploadDateRuleId)
VOSTRA_GETTER("UploadDateRule", [](const TProductRule& r) { return r.UploadDateRule(); })
VOSTRA_PROPERTY(StateRuleId)
VOSTRA_GETTER("StateRule", [](const TProductRule& r) { return r.StateRule(); })
VOSTRA_PROPERTY(OrginUrlRuleId)
VOSTRA_GETTER("OrginUrlRule", [](const TProductRule& r) { return r.OrginUrlRule(); })
VOSTRA_PROPERTY(ImageRuleId)
VOSTRA_GETTER("ImageRule", [](const TProductRule& r) { return r.ImageRule(); })
VOSTRA_PROPERTY(GroupNameRuleId)
VOSTRA_GETTER("GroupNameRule", [](const TProductRule& r) { return r.GroupNameRule(); })
VOSTRA_PROPERTY(PlatformsRuleId)
VOSTRA_GETTER("PlatformsRule", [](const TProductRule& r) { return r.PlatformsRule(); })
VOSTRA_PROPERTY(FenxiaoPlatformsRuleId)
VOSTRA_GETTER("FenxiaoPlatformsRule",
              [](const TProductRule& r) { return r.FenxiaoPlatformsRule(); })
VOSTRA_PROPERTY(ClassIdRuleId)
VOSTRA_GETTER("ClassIdRule", [](const TProductRule& r) { return r.ClassIdRule(); })
VOSTRA_GETTER("Count", [](const TProductRule& r) { return r.Count(); })
VOSTRA_END_CLASS_INFO()

}  // namespace biz
