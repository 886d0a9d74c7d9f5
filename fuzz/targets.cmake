# The fuzz targets: NAME_fuzz.cpp, its corpus in corpus/NAME and its dictionary NAME.dict.
set(orvale_fuzz_targets expr format proc paths dict store relup lang menu lines exprfile)
