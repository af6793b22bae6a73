// zel_LangInterface: to be written
