// win_codepage: to be written
