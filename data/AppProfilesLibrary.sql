-- The profiles library that ships beside the program (AppProfilesLibrary.Prof),
-- built from this script at build time. The tables are those the program
-- maps: every table has the text key [Id]; texts are nvarchar, integers and
-- switches integer, amounts number, times integer, bytes blob.

PRAGMA user_version = 22;

BEGIN;

CREATE TABLE [ProductRule]
(
  [Id] text primary key,
  [CreateDate] integer,
  [SaveDate] integer,
  [Code] nvarchar,
  [ClassIds] nvarchar,
  [Name] nvarchar,
  [NameRuleId] nvarchar,
  [CreateDateRuleId] nvarchar,
  [UploadDateRuleId] nvarchar,
  [StateRuleId] nvarchar,
  [OrginUrlRuleId] nvarchar,
  [ImageRuleId] nvarchar,
  [GroupNameRuleId] nvarchar,
  [PlatformsRuleId] nvarchar,
  [FenxiaoPlatformsRuleId] nvarchar,
  [ClassIdRuleId] nvarchar
);

CREATE TABLE [PropertyRule]
(
  [Id] text primary key,
  [Order] integer,
  [Iid] nvarchar,
  [RuleId] nvarchar,
  [Type] nvarchar,
  [Style] nvarchar,
  [AssociationRuleId] nvarchar,
  [VerifyNeed] integer,
  [EditNeed] integer,
  [Caption] nvarchar,
  [Hint] nvarchar,
  [InputHint] nvarchar,
  [Length] integer,
  [MustInput] integer,
  [LineNumber] integer,
  [Regex] nvarchar,
  [CanEdit] integer,
  [ListContent] nvarchar,
  [CaptionListContent] nvarchar,
  [MinNum] number,
  [MaxNum] number,
  [Decimal] integer
);

CREATE TABLE [RealPlatform]
(
  [Id] text primary key,
  [Order] integer,
  [Name] nvarchar,
  [Url] nvarchar
);

CREATE TABLE [RealPlatformIcon]
(
  [Id] text primary key,
  [Icon] blob
);

-- Platform kinds, shown by [Order]. The ids are those the business server
-- names as a store's "type".
INSERT INTO [RealPlatform] ([Id], [Order], [Name], [Url]) VALUES
  ('1', 2, 'Marbleway', 'https://marbleway.example/'),
  ('2', 1, 'Tidegate Bazaar', 'https://tidegate.example/');

-- Icons, 16 x 16 PNG, one white and one in colour per kind. The second
-- kind has only its white one.
INSERT INTO [RealPlatformIcon] ([Id], [Icon]) VALUES
  ('1_White', X'89504E470D0A1A0A0000000D49484452000000100000001008060000001FF3FF610000002B4944415478DA6360A036F84F0050A419AF21FF49041469C63064D480616100C509892A49992A99891C00006020AD6F113930280000000049454E44AE426082'),
  ('1_Color', X'89504E470D0A1A0A0000000D49484452000000100000001008060000001FF3FF61000000304944415478DA6360A036D06B3BF81F1FA648335E4388D58CD51052356318326AC0B03080E2844495A44C95CC440E00005F44A600E9FA12070000000049454E44AE426082'),
  ('2_White', X'89504E470D0A1A0A0000000D49484452000000100000001008060000001FF3FF61000000184944415478DA63601834E03F8960D480510386AB01030600B6533DDFED97952B0000000049454E44AE426082');

COMMIT;
