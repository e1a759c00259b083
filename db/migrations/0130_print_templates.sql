-- Print templates of the template engine: one header per template (t_ctltemp) and its
-- items: static labels, field boxes, date boxes, lines, a grid with its columns, the
-- SQL parameters of stand-alone templates and the alternative grid statements offered
-- with them. The client only reads these tables; they are filled outside it.
-- Lengths are tenths of a millimetre from the paper's top-left corner, font sizes
-- points, colours integers with red in the low byte, flags '1' for yes.

create table T_TEMPTYPE (
    F_SYSID     varchar(10)  not null,
    F_TYPEID    integer      not null,
    F_TYPENAME  varchar(60),
    primary key (F_SYSID, F_TYPEID)
);

create table t_ctltemp (
    F_SYSID          varchar(10)  not null,
    F_TEMPID         integer      not null,
    F_NameCn         varchar(100),
    F_Sql            text,
    F_DataSrc        integer      default 0,
    F_Width          integer      default 2100,
    F_Height         integer      default 2970,
    F_Orientation    integer      default 0,
    F_Model          integer      default 0,
    F_ModelColCount  integer      default 0,
    F_ModelRowCount  integer      default 0,
    F_MENUSHOW       integer      default 0,
    F_Zoom           numeric(8,2) default 1,
    F_Pack           integer      default 0,
    F_Color          integer      default 16777215,
    F_BorderColor    integer      default 0,
    F_ModelDirect    integer      default 0,
    F_TEMPTYPE       integer,
    primary key (F_SYSID, F_TEMPID)
);

create table t_CtlTemp1 (
    F_SYSID     varchar(10)  not null,
    F_TEMPID    integer      not null,
    F_Sequence  integer      not null,
    F_NameEG    varchar(60),
    F_Value     varchar(400),
    primary key (F_SYSID, F_TEMPID, F_Sequence)
);

create table t_CtlLabel (
    F_SYSID      varchar(10)  not null,
    F_TEMPID     integer      not null,
    F_Sequence   integer      not null,
    F_NameEG     varchar(60),
    F_Caption    varchar(400),
    F_Field      varchar(200),
    F_Left       integer      default 0,
    F_Top        integer      default 0,
    F_Width      integer      default 0,
    F_Height     integer      default 0,
    F_FontName   varchar(60)  default '宋体',
    F_FontSize   integer      default 9,
    F_FontStyle  varchar(10)  default '00',
    F_FontColor  integer      default 0,
    F_HAlign     varchar(10)  default '0',
    F_VAlign     varchar(10)  default '2',
    F_Disperse   varchar(1)   default '0',
    F_MulLine    varchar(1)   default '0',
    F_Print      varchar(1)   default '1',
    F_Visual     varchar(1)   default '1',
    primary key (F_SYSID, F_TEMPID, F_Sequence)
);

create table t_CtlEdit (
    F_SYSID      varchar(10)  not null,
    F_TEMPID     integer      not null,
    F_Sequence   integer      not null,
    F_NameEG     varchar(60),
    F_Field      varchar(400),
    F_HAlign     varchar(10)  default '0',
    F_VAlign     varchar(10)  default '2',
    F_Disperse   varchar(1)   default '0',
    F_Print      varchar(1)   default '1',
    F_Left       integer      default 0,
    F_Top        integer      default 0,
    F_Width      integer      default 0,
    F_Height     integer      default 0,
    F_FontName   varchar(60)  default '宋体',
    F_FontSize   integer      default 9,
    F_FontStyle  varchar(10)  default '00',
    F_FontColor  integer      default 0,
    F_Visual     varchar(1)   default '1',
    primary key (F_SYSID, F_TEMPID, F_Sequence)
);

create table t_CtlDate (
    F_SYSID      varchar(10)  not null,
    F_TEMPID     integer      not null,
    F_Sequence   integer      not null,
    F_NameEG     varchar(60),
    F_Field      varchar(200),
    F_Print      varchar(1)   default '1',
    F_Left       integer      default 0,
    F_Top        integer      default 0,
    F_Width      integer      default 0,
    F_Height     integer      default 0,
    F_FontName   varchar(60)  default '宋体',
    F_FontSize   integer      default 9,
    F_FontStyle  varchar(10)  default '00',
    F_FontColor  integer      default 0,
    F_Visual     varchar(1)   default '1',
    primary key (F_SYSID, F_TEMPID, F_Sequence)
);

create table t_CtlLine (
    F_SYSID      varchar(10)  not null,
    F_TEMPID     integer      not null,
    F_Sequence   integer      not null,
    F_NameEG     varchar(60),
    F_Color      integer      default 0,
    F_Print      varchar(1)   default '1',
    F_Left       integer      default 0,
    F_Top        integer      default 0,
    F_Length     integer      default 0,
    F_Direction  integer      default 1,
    F_ThickNess  integer      default 1,
    F_Visual     varchar(1)   default '1',
    primary key (F_SYSID, F_TEMPID, F_Sequence)
);

create table t_CtlGrid (
    F_SYSID         varchar(10)  not null,
    F_TEMPID        integer      not null,
    F_Sequence      integer      not null,
    F_NameEG        varchar(60),
    F_Sql           text,
    F_MasterField   varchar(60),
    F_Left          integer      default 0,
    F_Top           integer      default 0,
    F_Width         integer      default 0,
    F_Height        integer      default 0,
    F_FixHeight     integer      default 60,
    F_DetailHeight  integer      default 60,
    F_FixRows       integer      default 1,
    F_Rows          integer      default 0,
    F_FixColor      integer      default 16777215,
    F_DetailColor   integer      default 16777215,
    F_LineColor     integer      default 0,
    F_FontName1     varchar(60)  default '宋体',
    F_FontSize1     integer      default 9,
    F_FontColor1    integer      default 0,
    F_FontStyle1    varchar(10)  default '10',
    F_FontName2     varchar(60)  default '宋体',
    F_FontSize2     integer      default 9,
    F_FontColor2    integer      default 0,
    F_FontStyle2    varchar(10)  default '00',
    F_PrintHeader   varchar(1)   default '1',
    F_PrintDetail   varchar(1)   default '1',
    F_PrintColor    varchar(1)   default '0',
    F_PrintVLine    varchar(1)   default '1',
    F_PrintHLine    varchar(1)   default '1',
    F_Interval      integer      default 0,
    F_BorderStyle   integer      default 0,
    F_BorderColor   integer      default 0,
    F_FillAll       varchar(1)   default '0',
    F_Visual        varchar(1)   default '1',
    F_Pack          integer      default 0,
    primary key (F_SYSID, F_TEMPID, F_Sequence)
);

create table t_CtlGridCol (
    F_SYSID        varchar(10)  not null,
    F_TEMPID       integer      not null,
    F_Sequence     integer      not null,   -- the grid's F_Sequence
    F_ColID        integer      not null,   -- position in the grid, from 0
    F_ColCaption   varchar(200),            -- caption levels separated by "|"
    F_ColField     varchar(200),
    F_ColAlign     integer      default 0,
    F_ColWidth     integer      default 200,
    F_ColPageType  integer      default 0,
    F_ColDataType  integer      default 0,
    F_ColDataName  varchar(200),
    F_ColVisual    varchar(1)   default '1',
    F_ColPrint     varchar(1)   default '1',
    F_ColFixed     varchar(1)   default '0',
    primary key (F_SYSID, F_TEMPID, F_Sequence, F_ColID)
);

-- One parameter name may stand in several rows; the engine takes the row of its
-- smallest sequence and id.
create table t_sqlparams (
    F_SYSID      varchar(10)  not null,
    F_TEMPID     integer      not null,
    F_Sequence   integer      not null,
    F_ParamID    integer      not null,
    F_ParamName  varchar(60),
    F_ValueType  integer      default 0,
    F_EditType   integer      default 0,
    F_ComboStr   text
);
create index t_sqlparams_key on t_sqlparams (F_SYSID, F_TEMPID, F_Sequence);

create table t_SQLlist (
    F_SYSID     varchar(10)  not null,
    F_TEMPID    integer      not null,
    F_Sequence  integer      not null,
    F_NAMECN    varchar(100),
    F_SQL       text,
    primary key (F_SYSID, F_TEMPID, F_Sequence)
);
