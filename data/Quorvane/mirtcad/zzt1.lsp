;;; MIRT start-up LISP: borehole-log sheet style 1 (柱状图图面样式 格式一).
(setq mirt-log-style 1)
(princ)
