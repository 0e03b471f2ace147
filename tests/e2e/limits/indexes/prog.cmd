* an area keeps seven indexes up to date; SET INDEX stops at the eighth
