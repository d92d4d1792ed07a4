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

-- Product rules. Two for the first kind (the later-created one has the
-- smaller id) and one for the second; one for the product library (kind
-- DEFAULT_PLATFORM_001) and three for the distribution platform (kind 9999):
-- the first serves the class "!!!!" and only says which class-id rule the
-- kind has, the others serve the classes "0" and "1"; one for a third store
-- kind (3), whose goods show their state and when they leave the shelf
-- ("downShelfTime"). Property rules carry exactly the
-- property ids of the stand-in's products; [Id] is the rule id and the
-- property id, so that [Order], not [Id], gives the rule order. Type and
-- style texts are matched without regard to case; "RichText" is a type
-- the program does not know (read as a string). Line lists end lines with
-- CR LF, LF or CR.
INSERT INTO [ProductRule] ([Id], [CreateDate], [SaveDate], [Code], [ClassIds], [Name],
  [NameRuleId], [CreateDateRuleId], [UploadDateRuleId], [StateRuleId], [OrginUrlRuleId],
  [ImageRuleId], [GroupNameRuleId], [PlatformsRuleId], [FenxiaoPlatformsRuleId],
  [ClassIdRuleId]) VALUES
  ('R1', 200, 200, '1', 'Phone' || char(10) || 'Tablet', 'Marbleway electronics',
   'productName', 'createDate', 'uploadDate', 'productState', 'originUrl', 'images',
   'groupName', 'platforms', 'fenxiaoPlatforms', 'classId'),
  ('R2', 100, 100, '1', 'Home' || char(13, 10) || 'Garden' || char(13, 10), 'Marbleway home',
   'productName', 'createDate', '', '', '', 'images', '', '', '', ''),
  ('R3', 150, 150, '2', '', 'Tidegate general',
   'productName', '', '', '', '', 'mainImage', '', '', '', ''),
  ('R4', 300, 300, 'DEFAULT_PLATFORM_001', '', 'Orvane library',
   'productName', 'createDate', 'uploadDate', 'productState', 'originUrl', 'images',
   'groupName', 'platforms', 'fenxiaoPlatforms', 'classId'),
  ('R5', 400, 400, '9999', '!!!!', 'Distribution classes',
   'productName', 'createDate', 'uploadDate', 'productState', 'originUrl', 'images',
   'groupName', 'platforms', 'fenxiaoPlatforms', 'classId'),
  ('R6', 410, 410, '9999', '0', 'Distribution retail',
   'productName', 'createDate', 'uploadDate', 'productState', 'originUrl', 'images',
   'groupName', 'platforms', 'fenxiaoPlatforms', 'classId'),
  ('R7', 420, 420, '9999', '1', 'Distribution wholesale',
   'productName', 'createDate', 'uploadDate', 'productState', 'originUrl', 'images',
   'groupName', 'platforms', 'fenxiaoPlatforms', 'classId'),
  ('R8', 500, 500, '3', '', 'Harbourline stores',
   'productName', 'createDate', 'uploadDate', 'productState', 'originUrl', 'images',
   'groupName', 'platforms', 'fenxiaoPlatforms', 'classId');

INSERT INTO [PropertyRule] ([Id], [Order], [Iid], [RuleId], [Type], [Style],
  [AssociationRuleId], [VerifyNeed], [EditNeed], [Caption], [Hint], [InputHint], [Length],
  [MustInput], [LineNumber], [Regex], [CanEdit], [ListContent], [CaptionListContent], [MinNum],
  [MaxNum], [Decimal]) VALUES
  ('R1.productId', 1, 'productId', 'R1', 'String', 'Normal', '', 0, 0,
   '商品编号', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.productName', 2, 'productName', 'R1', 'String', 'Normal', '', 1, 1,
   '商品名称', 'The name buyers see', 'Up to 60 characters', 60, 1, 1, '', 0, '', '', 0, 0, 0),
  ('R1.model', 3, 'model', 'R1', 'string', 'ProductModel', '', 1, 1,
   '型号', '', 'Capitals, digits and "-"', 32, 0, 1, '^[A-Z0-9-]*$', 0, '', '', 0, 0, 0),
  ('R1.price', 4, 'price', 'R1', 'Currency', 'Normal', '', 1, 1,
   '价格', '', '0.01 to 99999.99', 0, 1, 1, '', 0, '', '', 0.01, 99999.99, 2),
  ('R1.stock', 5, 'stock', 'R1', 'CURRENCY', 'Normal', '', 1, 1,
   '库存', '', 'A whole number', 0, 0, 1, '', 0, '', '', 0, 100000, 0),
  ('R1.images', 6, 'images', 'R1', 'ImageList', 'Normal', '', 1, 1,
   '商品图片', '', '1 to 5 pictures', 0, 0, 1, '', 0, '', '', 1.9, 5, 0),
  ('R1.mainImage', 7, 'mainImage', 'R1', 'String', 'image', '', 0, 1,
   '主图', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.createDate', 8, 'createDate', 'R1', 'DateTime', 'Normal', '', 0, 0,
   '创建时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.uploadDate', 9, 'uploadDate', 'R1', 'datetime', 'Normal', '', 0, 0,
   '上传时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.colors', 10, 'colors', 'R1', 'List', 'Normal', '', 0, 1,
   '颜色', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.unit', 11, 'unit', 'R1', 'ComboList', 'Normal', '', 1, 1,
   '单位', '', '', 0, 0, 1, '', 1, 'pcs' || char(13, 10) || 'set' || char(13, 10) || 'box' || char(13, 10),
   'Pieces' || char(10) || 'Sets' || char(10) || 'Boxes', 0, 0, 0),
  ('R1.category', 12, 'category', 'R1', 'comboList', 'Normal', '', 1, 1,
   '类目', '', '', 0, 0, 1, '', 0, 'ELEC' || char(13) || 'HOME', 'Electronics' || char(13) || 'Home',
   0, 0, 0),
  ('R1.subCategory', 13, 'subCategory', 'R1', 'String', 'ComboListComplex', 'category', 1, 1,
   '子类目', '', '', 40, 1, 1, '', 0, '', '', 0, 0, 0),
  ('R1.manual', 14, 'manual', 'R1', 'String', 'File', '', 1, 1,
   '说明书', '', 'At most 1 MiB', 1048576, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.description', 15, 'description', 'R1', 'RichText', 'Normal', '', 1, 1,
   '描述', '', '', 2000, 0, 6, '', 0, '', '', 0, 0, 0),
  ('R1.industry', 16, 'industry', 'R1', 'String', 'ProductIndustry', '', 0, 1,
   '行业', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.groupName', 17, 'groupName', 'R1', 'String', 'ProductGroup', '', 0, 0,
   '分组', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.productState', 18, 'productState', 'R1', 'String', 'Normal', '', 0, 0,
   '状态', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.platforms', 19, 'platforms', 'R1', 'String', 'Normal', '', 0, 0,
   '已发布店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.fenxiaoPlatforms', 20, 'fenxiaoPlatforms', 'R1', 'String', 'Normal', '', 0, 0,
   '分销店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.classId', 21, 'classId', 'R1', 'String', 'Normal', '', 0, 0,
   '类别', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R1.originUrl', 22, 'originUrl', 'R1', 'String', 'Normal', '', 0, 0,
   '原始地址', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R2.productId', 1, 'productId', 'R2', 'String', 'Normal', '', 0, 0,
   '商品编号', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R2.productName', 2, 'productName', 'R2', 'String', 'Normal', '', 1, 1,
   '商品名称', '', '', 30, 1, 1, '', 0, '', '', 0, 0, 0),
  ('R2.price', 3, 'price', 'R2', 'Currency', 'Normal', '', 1, 1,
   '价格', '', '', 0, 0, 1, '', 0, '', '', 1, 5000, 0),
  ('R2.images', 4, 'images', 'R2', 'ImageList', 'Normal', '', 1, 1,
   '商品图片', '', '', 0, 0, 1, '', 0, '', '', 1, 3, 0),
  ('R2.createDate', 5, 'createDate', 'R2', 'DateTime', 'Normal', '', 0, 0,
   '创建时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R3.productId', 1, 'productId', 'R3', 'String', 'Normal', '', 0, 0,
   '商品编号', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R3.productName', 2, 'productName', 'R3', 'String', 'Normal', '', 1, 1,
   '商品名称', '', '', 50, 1, 1, '', 0, '', '', 0, 0, 0),
  ('R3.price', 3, 'price', 'R3', 'Currency', 'Normal', '', 1, 1,
   '价格', '', '', 0, 1, 1, '', 0, '', '', 0.01, 100000, 2),
  ('R3.mainImage', 4, 'mainImage', 'R3', 'String', 'Image', '', 0, 1,
   '主图', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.productId', 1, 'productId', 'R4', 'String', 'Normal', '', 0, 0, '商品编号', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.productName', 2, 'productName', 'R4', 'String', 'Normal', '', 1, 1, '商品名称', '买家看到的商品名称', '请填写商品名称，最多 60 个字', 60, 1, 1, '', 0, '', '', 0, 0, 0),
  ('R4.model', 3, 'model', 'R4', 'String', 'ProductModel', '', 1, 1, '型号', '例如 BT-PRO-01', '只能填写大写字母、数字和“-”', 32, 0, 1, '^[A-Z0-9-]*$', 0, '', '', 0, 0, 0),
  ('R4.price', 4, 'price', 'R4', 'Currency', 'Normal', '', 1, 1, '价格', '', '请填写 0.01 到 99999.99 之间的价格', 0, 1, 1, '', 0, '', '', 0.01, 99999.99, 2),
  ('R4.fobPrice', 5, 'fobPrice', 'R4', 'Currency', 'ComboListComplex', 'currency', 1, 1, 'FOB 价格', '', '最多两位小数，不超过 99999.99', 0, 0, 1, '', 0, '', '', 0, 99999.99, 2),
  ('R4.currency', 6, 'currency', 'R4', 'ComboList', 'Normal', '', 0, 0, '币种', '', '', 0, 0, 1, '', 0, 'USD' || char(13, 10) || 'CNY' || char(13, 10) || 'EUR', '', 0, 0, 0),
  ('R4.stock', 7, 'stock', 'R4', 'Currency', 'Normal', '', 1, 1, '库存', '', '请填写 0 到 100000 之间的整数', 0, 0, 1, '', 0, '', '', 0, 100000, 0),
  ('R4.images', 8, 'images', 'R4', 'ImageList', 'Normal', '', 1, 1, '商品图片', '', '请添加 1 到 5 张图片', 0, 0, 1, '', 0, '', '', 1.9, 5, 0),
  ('R4.mainImage', 9, 'mainImage', 'R4', 'String', 'Image', '', 0, 1, '主图', '主图的网址', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.createDate', 10, 'createDate', 'R4', 'DateTime', 'Normal', '', 0, 0, '创建时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.uploadDate', 11, 'uploadDate', 'R4', 'DateTime', 'Normal', '', 0, 0, '上传时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.unit', 12, 'unit', 'R4', 'ComboList', 'Normal', '', 1, 1, '单位', '', '', 0, 0, 1, '', 1, 'pcs' || char(13, 10) || 'set' || char(13, 10) || 'box', '件' || char(10) || '套' || char(10) || '箱', 0, 0, 0),
  ('R4.category', 13, 'category', 'R4', 'ComboList', 'Normal', '', 1, 1, '类目', '', '请选择类目', 0, 0, 1, '', 0, 'ELEC' || char(13, 10) || 'HOME', '电子产品' || char(10) || '家居用品', 0, 0, 0),
  ('R4.subCategory', 14, 'subCategory', 'R4', 'String', 'ComboListComplex', 'category', 1, 1, '子类目', '例如 耳机', '请填写子类目并选择类目', 40, 1, 1, '', 0, '', '', 0, 0, 0),
  ('R4.manual', 15, 'manual', 'R4', 'String', 'File', '', 1, 1, '说明书', '选择说明书文件', '文件不能超过 1 MB', 1048576, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.description', 16, 'description', 'R4', 'RichText', 'Normal', '', 1, 1, '描述', '', '最多 2000 个字', 2000, 0, 6, '', 0, '', '', 0, 0, 0),
  ('R4.industryParent', 17, 'industryParent', 'R4', 'String', 'Normal', '', 0, 0, '上级行业', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.industry', 18, 'industry', 'R4', 'String', 'ProductIndustry', 'industryParent', 0, 1, '行业', '请选择行业', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.groupName', 19, 'groupName', 'R4', 'String', 'ProductGroup', '', 0, 1, '分组', '选择或填写分组', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.productState', 20, 'productState', 'R4', 'String', 'Normal', '', 0, 0, '状态', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.platforms', 21, 'platforms', 'R4', 'String', 'Normal', '', 0, 0, '已发布店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.fenxiaoPlatforms', 22, 'fenxiaoPlatforms', 'R4', 'String', 'Normal', '', 0, 0, '分销店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.classId', 23, 'classId', 'R4', 'String', 'Normal', '', 0, 0, '类别', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R4.originUrl', 24, 'originUrl', 'R4', 'String', 'Normal', '', 0, 0, '原始地址', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R5.productId', 1, 'productId', 'R5', 'String', 'Normal', '', 0, 0, '商品编号', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R5.productName', 2, 'productName', 'R5', 'String', 'Normal', '', 1, 1, '商品名称', '买家看到的商品名称', '请填写商品名称，最多 50 个字', 50, 1, 1, '', 0, '', '', 0, 0, 0),
  ('R5.price', 3, 'price', 'R5', 'Currency', 'Normal', '', 1, 1, '供货价', '', '请填写 0.01 到 100000 之间的价格', 0, 1, 1, '', 0, '', '', 0.01, 100000, 2),
  ('R5.images', 4, 'images', 'R5', 'ImageList', 'Normal', '', 1, 1, '商品图片', '', '最多 5 张图片', 0, 0, 1, '', 0, '', '', 0, 5, 0),
  ('R5.classId', 5, 'classId', 'R5', 'ComboList', 'Normal', '', 1, 1, '商品类别', '', '请选择商品类别', 0, 0, 1, '', 0, '0' || char(13, 10) || '1', '零售' || char(10) || '批发', 0, 0, 0),
  ('R5.createDate', 6, 'createDate', 'R5', 'DateTime', 'Normal', '', 0, 0, '创建时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R5.uploadDate', 7, 'uploadDate', 'R5', 'DateTime', 'Normal', '', 0, 0, '上传时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R5.groupName', 8, 'groupName', 'R5', 'String', 'Normal', '', 0, 0, '分组', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R5.productState', 9, 'productState', 'R5', 'String', 'Normal', '', 0, 0, '状态', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R5.platforms', 10, 'platforms', 'R5', 'String', 'Normal', '', 0, 0, '已发布店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R5.fenxiaoPlatforms', 11, 'fenxiaoPlatforms', 'R5', 'String', 'Normal', '', 0, 0, '分销店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R5.originUrl', 12, 'originUrl', 'R5', 'String', 'Normal', '', 0, 0, '原始地址', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R6.productId', 1, 'productId', 'R6', 'String', 'Normal', '', 0, 0, '商品编号', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R6.productName', 2, 'productName', 'R6', 'String', 'Normal', '', 1, 1, '商品名称', '买家看到的商品名称', '请填写商品名称，最多 50 个字', 50, 1, 1, '', 0, '', '', 0, 0, 0),
  ('R6.price', 3, 'price', 'R6', 'Currency', 'Normal', '', 1, 1, '供货价', '', '请填写 0.01 到 100000 之间的价格', 0, 1, 1, '', 0, '', '', 0.01, 100000, 2),
  ('R6.images', 4, 'images', 'R6', 'ImageList', 'Normal', '', 1, 1, '商品图片', '', '最多 5 张图片', 0, 0, 1, '', 0, '', '', 0, 5, 0),
  ('R6.classId', 5, 'classId', 'R6', 'ComboList', 'Normal', '', 1, 1, '商品类别', '', '请选择商品类别', 0, 0, 1, '', 0, '0' || char(13, 10) || '1', '零售' || char(10) || '批发', 0, 0, 0),
  ('R6.createDate', 6, 'createDate', 'R6', 'DateTime', 'Normal', '', 0, 0, '创建时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R6.uploadDate', 7, 'uploadDate', 'R6', 'DateTime', 'Normal', '', 0, 0, '上传时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R6.groupName', 8, 'groupName', 'R6', 'String', 'Normal', '', 0, 0, '分组', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R6.productState', 9, 'productState', 'R6', 'String', 'Normal', '', 0, 0, '状态', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R6.platforms', 10, 'platforms', 'R6', 'String', 'Normal', '', 0, 0, '已发布店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R6.fenxiaoPlatforms', 11, 'fenxiaoPlatforms', 'R6', 'String', 'Normal', '', 0, 0, '分销店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R6.originUrl', 12, 'originUrl', 'R6', 'String', 'Normal', '', 0, 0, '原始地址', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R7.productId', 1, 'productId', 'R7', 'String', 'Normal', '', 0, 0, '商品编号', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R7.productName', 2, 'productName', 'R7', 'String', 'Normal', '', 1, 1, '商品名称', '买家看到的商品名称', '请填写商品名称，最多 50 个字', 50, 1, 1, '', 0, '', '', 0, 0, 0),
  ('R7.price', 3, 'price', 'R7', 'Currency', 'Normal', '', 1, 1, '供货价', '', '请填写 0.01 到 100000 之间的价格', 0, 1, 1, '', 0, '', '', 0.01, 100000, 2),
  ('R7.moq', 4, 'moq', 'R7', 'Currency', 'Normal', '', 1, 1, '起订量', '', '请填写 1 到 100000 之间的整数', 0, 1, 1, '', 0, '', '', 1, 100000, 0),
  ('R7.images', 5, 'images', 'R7', 'ImageList', 'Normal', '', 1, 1, '商品图片', '', '最多 5 张图片', 0, 0, 1, '', 0, '', '', 0, 5, 0),
  ('R7.classId', 6, 'classId', 'R7', 'ComboList', 'Normal', '', 1, 1, '商品类别', '', '请选择商品类别', 0, 0, 1, '', 0, '0' || char(13, 10) || '1', '零售' || char(10) || '批发', 0, 0, 0),
  ('R7.createDate', 7, 'createDate', 'R7', 'DateTime', 'Normal', '', 0, 0, '创建时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R7.uploadDate', 8, 'uploadDate', 'R7', 'DateTime', 'Normal', '', 0, 0, '上传时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R7.groupName', 9, 'groupName', 'R7', 'String', 'Normal', '', 0, 0, '分组', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R7.productState', 10, 'productState', 'R7', 'String', 'Normal', '', 0, 0, '状态', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R7.platforms', 11, 'platforms', 'R7', 'String', 'Normal', '', 0, 0, '已发布店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R7.fenxiaoPlatforms', 12, 'fenxiaoPlatforms', 'R7', 'String', 'Normal', '', 0, 0, '分销店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R7.originUrl', 13, 'originUrl', 'R7', 'String', 'Normal', '', 0, 0, '原始地址', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R8.productId', 1, 'productId', 'R8', 'String', 'Normal', '', 0, 0, '商品编号', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R8.productName', 2, 'productName', 'R8', 'String', 'Normal', '', 1, 1, '商品名称', '买家看到的商品名称', '请填写商品名称，最多 60 个字', 60, 1, 1, '', 0, '', '', 0, 0, 0),
  ('R8.price', 3, 'price', 'R8', 'Currency', 'Normal', '', 1, 1, '价格', '', '请填写 0.01 到 99999.99 之间的价格', 0, 1, 1, '', 0, '', '', 0.01, 99999.99, 2),
  ('R8.images', 4, 'images', 'R8', 'ImageList', 'Normal', '', 1, 1, '商品图片', '', '最多 5 张图片', 0, 0, 1, '', 0, '', '', 0, 5, 0),
  ('R8.createDate', 5, 'createDate', 'R8', 'DateTime', 'Normal', '', 0, 0, '创建时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R8.uploadDate', 6, 'uploadDate', 'R8', 'DateTime', 'Normal', '', 0, 0, '上架时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R8.downShelfTime', 7, 'downShelfTime', 'R8', 'DateTime', 'Normal', '', 0, 0, '下架时间', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R8.groupName', 8, 'groupName', 'R8', 'String', 'Normal', '', 0, 0, '分组', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R8.productState', 9, 'productState', 'R8', 'String', 'Normal', '', 0, 0, '状态', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R8.platforms', 10, 'platforms', 'R8', 'String', 'Normal', '', 0, 0, '已发布店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R8.fenxiaoPlatforms', 11, 'fenxiaoPlatforms', 'R8', 'String', 'Normal', '', 0, 0, '分销店铺', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R8.classId', 12, 'classId', 'R8', 'String', 'Normal', '', 0, 0, '类别', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0),
  ('R8.originUrl', 13, 'originUrl', 'R8', 'String', 'Normal', '', 0, 0, '原始地址', '', '', 0, 0, 1, '', 0, '', '', 0, 0, 0);

COMMIT;
