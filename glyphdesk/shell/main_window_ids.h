// Ids of the main window: its controls, its commands and the program's own message.
#pragma once

#include "platform/message.h"

// Dialog template and menu of the language library; the program's own pictures.
inline constexpr int mainTemplateId = 6300;
inline constexpr int mainMenuId = 6325;
inline constexpr int programIconId = 55;
inline constexpr int toolbarBitmapId = 6078;

// Controls of the main window.
enum : int {
  idSourceList = 15308,
  idTargetList = 15309,
  idTargetPath = 15310,
  idSourcePath = 15311,
  idFileTypeFilter = 15316,
  idSourceDrives = 15323,
  idTargetDrives = 15324,
  idSourceDirectories = 15325,
  idTargetDirectories = 15326,
  idScratchList = 15327,
  idFrame = 15330,
  idToolbar = 6326,
};

// Commands of the menu and the toolbar.
enum : int {
  cmdHelpContents = 1501,
  cmdCompile = 15301,
  cmdSelectAllSources = 15302,
  cmdDelete = 15303,
  cmdPreview = 15304,
  cmdOpenIndexFiles = 15306,
  cmdExit = 15307,
  cmdRebuildIndex = 15317,
  cmdSelectAllTargets = 15322,
  cmdClearSources = 15328,
  cmdClearTargets = 15329,
  cmdAbout = 15336,
};

// Posted to the main window when Space or Enter is released in a directory list.
inline constexpr UINT msgDirectoryKey = 1174;

// Texts of the language library the main window uses.
enum : unsigned {
  textMainTitle = 16000,
  textFilterBdf = 16003,
  textFilterPcf = 16004,
  textNoIndexFile = 16065,
  textNoAliasFile = 16066,
  textIndexRebuilt = 16074,
  textIndexUnreadable = 16075,
  textNoMainWindow = 16076,
  textWriteFailed = 118,
};

// Settings the program reads (keyword ids).
enum : int { settingDefaultFontPrefix = 2051, settingHelpFile = 2055 };
inline constexpr int helpContextContents = 1009;

// Folder pictures of the directory lists, also the high word of their entries' item data.
enum : int { pictureSubdirectory = 6075, picturePathEntry = 6076, pictureShownDirectory = 6077 };
