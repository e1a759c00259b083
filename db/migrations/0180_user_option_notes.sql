-- What each user option is ("汉字输入法", "系统皮肤" ...), written beside its value.
alter table XT_YHCS00 add column BZ0000 varchar(100);
